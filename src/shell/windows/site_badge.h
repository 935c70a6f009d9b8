#pragma once
// The mark over a site button's top-right corner: the count of its page's news, or a dot.
// It is drawn over the button, so the bar keeps its size and places, and lets every click
// through to the button.

class QString;
class QToolButton;

namespace vantor::shell {

// Shows `text` ("3", "99+"; empty for a dot) over `button`'s corner, or takes the mark away
// when `marked` is false. The mark is a child of the button named "activitybadge".
void showSiteBadge(QToolButton* button, bool marked, const QString& text);

}  // namespace vantor::shell
