#pragma once
// File names between Qt and the system, and the file dialogs the File menu
// asks with.

#include <string>

#include <QFileDialog>
#include <QString>
#include <QWidget>

namespace velmora {

// Path as the system names it (QFile's encoding of file names).
std::string Local(const QString& Path);

// The name of an existing file as the system holds it. A name that is not
// UTF-8 reaches us from a file dialog decoded, its odd bytes replaced by
// U+FFFD, and no longer encodes back to itself: then the one entry of its
// folder that decodes to the same text is the file meant. Local(Path) when
// that file exists, or when no entry, or more than one, matches.
std::string ExistingLocal(const QString& Path);

// A file dialog centred on Parent (once it has its size, which it takes only
// as it is shown); "" when cancelled. Start is a folder, or a suggested file.
QString AskFile(QWidget& Parent, QFileDialog::AcceptMode Mode, const QString& Title, const QString& Start,
                const QString& Filter);

// AskFile for a file of one of several types: a name without one of their
// endings gets the ending of the type chosen in the dialog. Filter is
// "NAME (*.ext);;...", one ending each.
QString AskTypedFile(QWidget& Parent, const QString& Title, const QString& Start, const QString& Filter);

}  // namespace velmora
