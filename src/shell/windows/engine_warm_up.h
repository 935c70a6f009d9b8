#pragma once
// The web engine is readied once the main window has painted itself for the first time: the
// start page never waits for the engine, and the first site finds it running. What the start
// page does not show (TForm1::loadAfterFirstPaint) is made then too.

namespace vantor::shell {

class TForm1;

// Watches `form` for its first paint, then makes what the start page does not show and starts
// the site pages' warm-up (SitePages::warmUp).
void warmUpAfterFirstPaint(TForm1& form);

}  // namespace vantor::shell
