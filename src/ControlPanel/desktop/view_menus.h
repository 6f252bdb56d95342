#pragma once
// The view window's menus, where a new user looks for them: the menu bar
// (File, View, Help) and the picture's own menu (a still right click).
//   File: Open Scene…, Gallery (the installed scenes), Save Scene…,
//         Save Picture…, Copy Picture, Export Turntable…, Quit (Ctrl+Q)
//   View: Show Control Panel
//   Help: Mouse and Keys, About Velmora (version and licence)

#include <QObject>
#include <QPoint>

class QMenu;
class QWidget;

namespace velmora {

class TFileActions;
class TView_Window;

class TViewMenus : public QObject {
    Q_OBJECT

public:
    // Panel is the window Show Control Panel brings back.
    TViewMenus(TView_Window& View, TFileActions& Files, QWidget& Panel);

    // The picture's menu, at a screen position.
    void ShowPictureMenu(const QPoint& Global);

signals:
    // File > Quit.
    void QuitRequested();

private:
    void AddGallery(QMenu* File);
    void ShowPanel();

    TView_Window& view_;
    TFileActions& files_;
    QWidget& panel_;
    QMenu* pictureMenu_;
};

}  // namespace velmora
