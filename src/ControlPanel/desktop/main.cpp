// Program entry: the control panel and the 3-D view window, until the view
// window is closed or Exit is pressed. `velmora FILE` opens a scene file at
// start-up, read off the GUI thread as Open Scene reads it.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include <QApplication>
#include <QByteArray>
#include <QTimer>

#include "ControlPanel/desktop/control_panel.h"
#include "ControlPanel/desktop/file_actions.h"
#include "ControlPanel/run/shown_text.h"
#include "Graph3d_2005/platform.h"
#include "velmora_version.h"

namespace {

const char* const kUsage =
    "Usage: velmora [FILE]\n"
    "  or:  velmora --help | --version\n"
    "\n"
    "Draws a parametric surface x(r,s), y(r,s), z(r,s), typed as formulas into\n"
    "a control panel, as a flat-shaded picture in central perspective: press\n"
    "Start in the panel to draw it in the 3-D view window.\n"
    "\n"
    "  FILE        a scene file (NAME.velmora.json), or a PNG, SVG, WebP or OBJ\n"
    "              file Velmora wrote, to open at start-up: its scene's texts\n"
    "              fill the panel and are drawn as Start draws them\n"
    "  --help      print this help and end\n"
    "  --version   print the version and end\n"
    "\n"
    "In the view window: drag to turn the eye, right-drag or Shift+drag to turn\n"
    "the light, the wheel or + and - to move the eye nearer or farther, the\n"
    "arrow keys to turn the eye by 5 degrees (1 with Shift), Esc to stop a run\n"
    "or to undo a drag. Its menu bar opens and saves scenes (a gallery among\n"
    "them), saves, copies and exports the picture; Enter in a field or F5\n"
    "runs Start.\n"
    "\n"
    "Exit status: 0 when the program ends, 1 when this machine's floating-point\n"
    "settings cannot give exact pictures (text on stderr), 2 for wrong usage.\n";

// Prints Text on standard output, checked to its end: a full disk or a
// closed file is an error (exit 1, with the reason), never a silent success.
int PrintAndEnd(const std::string& Text) {
    const bool written = std::fwrite(Text.data(), 1, Text.size(), stdout) == Text.size();
    const int error = errno;
    if (written && std::fflush(stdout) == 0) return 0;
    std::fprintf(stderr, "velmora: cannot write standard output: %s\n", std::strerror(written ? errno : error));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Our own command line, read before Qt's: Qt sees the program name only.
    std::string scene;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") return PrintAndEnd(kUsage);
        if (arg == "--version")
            return PrintAndEnd("velmora " + std::string(velmora::kVersion) + "\n" +
                               std::string(velmora::kLicenceNotice));
        if ((arg.starts_with("-") && arg != "-") || !scene.empty()) {
            std::fprintf(stderr, "velmora: %s: %s\n\n%s",
                         scene.empty() ? "unknown option" : "only one scene file can be opened",
                         velmora::ShownText(arg).c_str(), kUsage);
            return 2;
        }
        scene = arg;
    }

    // The panel is laid out in screen pixels and the picture is shown pixel
    // for pixel, so neither is scaled for the screen's resolution.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication application(qtArgc, argv);
    // After Qt's start-up, which loads the libraries that could change it.
    if (const std::string_view wrong = velmora::CheckFloatingPointEnvironment(); !wrong.empty()) {
        std::fprintf(stderr, "velmora: %.*s\n", static_cast<int>(wrong.size()), wrong.data());
        return 1;
    }
    if (const std::string_view warning = velmora::CheckX87Precision(); !warning.empty())
        std::fprintf(stderr, "velmora: warning: %.*s\n", static_cast<int>(warning.size()), warning.data());
    // The view window decides when the program ends, not the last window
    // that happens to close.
    QApplication::setQuitOnLastWindowClosed(false);

    velmora::TControl_Panel controlPanel;  // creates and shows the view window
    controlPanel.show();
    if (!scene.empty())
        // The name's bytes as given: one that is not UTF-8 would not survive
        // a QString.
        QTimer::singleShot(0, &controlPanel, [&] { controlPanel.Files().OpenSceneFile(scene); });
    return QApplication::exec();
}
