// Program entry: the control panel and the 3-D view window, until the view
// window is closed or Exit is pressed.

#include <QApplication>
#include <QByteArray>

#include "ControlPanel/desktop/control_panel.h"

int main(int argc, char** argv) {
    // The panel is laid out in screen pixels and the picture is shown pixel
    // for pixel, so neither is scaled for the screen's resolution.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    // The program takes no command line: Qt sees the program name only.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication application(qtArgc, argv);
    // The view window decides when the program ends, not the last window
    // that happens to close.
    QApplication::setQuitOnLastWindowClosed(false);

    velmora::TControl_Panel controlPanel;  // creates and shows the view window
    controlPanel.show();
    return QApplication::exec();
}
