#pragma once
// The program's tooltip timing: a tooltip shows 100 ms after the pointer rests on a control,
// follows at once from one control to the next, and stays up 20 seconds; Arial 10 points.

class QApplication;

namespace vantor::shell {

void installTooltipTiming(QApplication& app);

}  // namespace vantor::shell
