/*
 * Answers the modal windows of one print in turn. The first QPrintDialog gets the named printer
 * chosen and its properties button clicked later from the event loop. The properties dialog that
 * follows gets millimetre units, the chosen paper and the four margins, and is accepted. The next
 * QPrintDialog is simply accepted. propertiesSet_ carries that step from one call to the next, and
 * printDialogs counts every print dialog seen. child() reports a missing widget as a test failure
 * naming the widgets that are there.
 */
#include "support/printer_dialog_user.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QTest>

namespace vantor::test {
namespace {

// The names of a dialog's widgets, for a failure message when one is not where it was.
QString widgetNames(QWidget* in) {
  QStringList names;
  for (QWidget* w : in->findChildren<QWidget*>())
    if (!w->objectName().isEmpty())
      names << w->objectName() + QLatin1Char('/') +
                   QString::fromLatin1(w->metaObject()->className());
  return names.join(QLatin1Char(' '));
}

template <typename T>
T* child(QWidget* in, const char* name) {
  // EXPECT rather than ASSERT, since ASSERT can only be used in a function returning void; a
  // failure is recorded and the caller gets nullptr, which it must check.
  T* found = in->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << name << " not in " << widgetNames(in).toStdString();
  return found;
}

// With VANTOR_SCREENSHOTS set (a run on Xvfb), the whole screen as a picture there.
void screenshot(const QString& name) {
  const QString folder = qEnvironmentVariable("VANTOR_SCREENSHOTS");
  if (folder.isEmpty()) return;
  // qWait processes events meanwhile, so the window is drawn before the capture.
  QTest::qWait(800);
  QProcess::execute(QStringLiteral("import"),
                    {QStringLiteral("-window"), QStringLiteral("root"),
                     folder + QLatin1Char('/') + name + QStringLiteral(".png")});
}

}  // namespace

bool PrinterDialogUser::answer(QWidget* modal) {
  // Numbered per window in order of arrival: print dialog 1, properties 2, print dialog again 3.
  screenshot(QStringLiteral("printer-dialog-%1").arg(++screens_));
  if (auto* dialog = qobject_cast<QPrintDialog*>(modal)) {
    ++printDialogs;
    // The second visit, after the properties were set: accepting it prints.
    if (propertiesSet_) {
      dialog->accept();
      return true;
    }
    auto* printers = child<QComboBox>(dialog, "printers");
    auto* properties = child<QPushButton>(dialog, "properties");
    if (!printers || !properties) return true;  // rejected: the test fails on no output
    // findText gives -1 when the queue's name is not listed.
    const int queue = printers->findText(printer_);
    EXPECT_GE(queue, 0) << "the dialog does not offer the queue";
    printers->setCurrentIndex(queue);
    // Its own window, waited on: clicked from the event loop, not from this answer.
    QMetaObject::invokeMethod(properties, &QPushButton::click, Qt::QueuedConnection);
    // The print dialog stays open; the properties window comes up over it and is answered in a
    // later call.
    return false;
  }
  auto* dialog = qobject_cast<QDialog*>(modal);
  if (!dialog) return true;
  auto* sizes = child<QComboBox>(dialog, "pageSizeCombo");
  auto* units = child<QComboBox>(dialog, "unitCombo");
  if (!sizes || !units) return true;
  // The units are chosen before the margins so the values set below are read as millimetres; the
  // last item holding "(mm)" wins.
  for (int i = 0; i < units->count(); ++i)
    if (units->itemText(i).contains(QStringLiteral("(mm)"))) units->setCurrentIndex(i);
  int size = -1;
  // Matched by the QPageSize stored as item data, not by the text; the last match wins, and -1
  // remains if none matches.
  for (int i = 0; i < sizes->count(); ++i)
    if (sizes->itemData(i).value<QPageSize>().id() == choice_.size) size = i;
  EXPECT_GE(size, 0) << "no such paper in the dialog";
  sizes->setCurrentIndex(size);
  const std::pair<const char*, double> margins[] = {{"leftMargin", choice_.left},
                                                    {"topMargin", choice_.top},
                                                    {"rightMargin", choice_.right},
                                                    {"bottomMargin", choice_.bottom}};
  for (const auto& [name, mm] : margins)
    if (auto* box = child<QDoubleSpinBox>(dialog, name)) box->setValue(mm);
  // Set before accepting, so the print dialog that comes back next is accepted at once.
  propertiesSet_ = true;
  dialog->accept();
  return true;
}

}  // namespace vantor::test
