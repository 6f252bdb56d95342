/*
 * Turns Qt file names into the system's bytes and runs the file dialogs modally, centred on their
 * parent. The dialogs return Qt names, empty when cancelled; callers pass those through Local to
 * write a file, or through ExistingLocal to open one whose name may not survive the round trip.
 */
#include "ControlPanel/desktop/file_dialogs.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QFileInfo>

#include "ControlPanel/desktop/dialogs.h"

namespace velmora {

std::string Local(const QString& Path) { return QFile::encodeName(Path).toStdString(); }

std::string ExistingLocal(const QString& Path) {
    const std::string plain = Local(Path);
    struct stat status {};
    // lstat looks at the name itself, so a symbolic link counts as found even when its target is
    // gone.
    if (::lstat(plain.c_str(), &status) == 0) return plain;
    const QFileInfo info(Path);
    const std::string folder = Local(info.path());
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return plain;
    std::string found;
    int matches = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (QFile::decodeName(entry->d_name) != info.fileName()) continue;
        found = folder + "/" + entry->d_name;
        ++matches;
    }
    ::closedir(dir);
    return matches == 1 ? found : plain;
}

QString AskFile(QWidget& Parent, QFileDialog::AcceptMode Mode, const QString& Title, const QString& Start,
                const QString& Filter) {
    QFileDialog dialog(&Parent, Title, Start, Filter);
    dialog.setAcceptMode(Mode);
    dialog.setFileMode(Mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    CentreWhenShown(dialog, Parent);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles().value(0);
}

QString AskTypedFile(QWidget& Parent, const QString& Title, const QString& Start, const QString& Filter) {
    QFileDialog dialog(&Parent, Title, Start, Filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Cuts the ending out of a filter entry: "PNG images (*.png)" gives "png)" after the first cut
    // and "png" after the second.
    const auto suffix = [](const QString& Type) { return Type.section("(*.", 1).section(')', 0, 0); };
    CentreWhenShown(dialog, Parent);
    if (dialog.exec() != QDialog::Accepted) return {};
    QString path = dialog.selectedFiles().value(0);
    bool known = false;
    for (const QString& type : Filter.split(";;"))
        known = known || path.endsWith("." + suffix(type), Qt::CaseInsensitive);
    // "cat" with the SVG type chosen becomes "cat.svg"; "cat.PNG" stays, since case is ignored and
    // the ending of any listed type counts.
    if (!path.isEmpty() && !known) path += "." + suffix(dialog.selectedNameFilter());
    return path;
}

}  // namespace velmora
