#include "shell/windows/tooltip_timing.h"

#include <QApplication>
#include <QHelpEvent>
#include <QProxyStyle>
#include <QToolTip>
#include <QWidget>

namespace vantor::shell {
namespace {

constexpr int kShowDelayMs = 100;
constexpr int kNextDelayMs = 100;
constexpr int kStayUpMs = 20000;

class TooltipStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_ToolTip_WakeUpDelay) return kShowDelayMs;
    if (hint == SH_ToolTip_FallAsleepDelay) return kNextDelayMs;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

// Qt decides how long a tooltip stays from its length; the program keeps every tooltip up
// for the same time, so it shows them itself.
class TooltipDuration : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->toolTip().isEmpty()) return false;
    auto* help = static_cast<QHelpEvent*>(event);
    QToolTip::showText(help->globalPos(), widget->toolTip(), widget, QRect(), kStayUpMs);
    return true;
  }
};

}  // namespace

void installTooltipTiming(QApplication& app) {
  app.setStyle(new TooltipStyle);
  app.installEventFilter(new TooltipDuration(&app));
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(10);
  QToolTip::setFont(font);
}

}  // namespace vantor::shell
