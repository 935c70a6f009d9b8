// Baseline for the browsing bench: the least a Qt Widgets program does to put a window of the
// main window's size on screen, filled with one colour.

#include <QApplication>
#include <QPalette>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
  window.setAutoFillBackground(true);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, QColor(0x30, 0x60, 0x90));
  window.setPalette(palette);
  window.setGeometry(0, 0, 1030, 730);
  window.show();
  return QApplication::exec();
}
