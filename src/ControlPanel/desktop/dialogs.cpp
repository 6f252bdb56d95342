/*
 * Runs the modal boxes of the program: one that shows an error and three that ask for export
 * settings. Each question fills its fields, partly from the caller's settings, then hands the form
 * to one shared helper that adds the buttons, centres the dialog and waits. The caller's struct is
 * both the source of starting values and the place for the answer. It is written after the dialog
 * has been accepted, so a cancel leaves it as it was. Dialogs live on the stack and own their
 * controls, which therefore can still be read once the wait is over.
 */
#include "ControlPanel/desktop/dialogs.h"

#include <functional>

#include <QDialog>
#include <QEvent>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include "Graph3d_2005/numbers/number_text.h"

namespace velmora {

namespace {

// The range must be set before the value: a new spin box spans 0 to 99, so a width of 500 set
// first would be cut to 99. A value outside Min to Max is moved to the nearer end, and that is
// what OK then returns.
QSpinBox* Spin(QWidget* Parent, const char* Name, int Min, int Max, int Value) {
    auto* spin = new QSpinBox(Parent);
    spin->setObjectName(Name);
    spin->setRange(Min, Max);
    spin->setValue(Value);
    return spin;
}

// Moves a dialog over the middle of another window at the moment it is shown, when its layout has
// given it a size. It is a child of the dialog and is deleted with it; the other window is held by
// reference and must outlive the dialog.
class Centring : public QObject {
public:
    Centring(QWidget& Dialog, QWidget& Parent) : QObject(&Dialog), parent_(Parent) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Show) {
            auto* dialog = static_cast<QWidget*>(Watched);
            const QSize frame = dialog->frameGeometry().size();
            // A parent frame from x 400, 500 wide, has its centre at 649; a dialog 200 wide then
            // starts at 549.
            dialog->move(parent_.frameGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2));
        }
        // False lets the show event go on to the dialog itself.
        return false;
    }

private:
    QWidget& parent_;
};

}  // namespace

// Call this before the dialog is shown, as the filter acts on the show event. The dialog owns the
// filter.
void CentreWhenShown(QWidget& Dialog, QWidget& Parent) { Dialog.installEventFilter(new Centring(Dialog, Parent)); }

void ShowErrorBox(QWidget& Parent, const QString& Title, const QString& Text, const QString& Detail) {
    QMessageBox box(QMessageBox::Critical, Title, Text, QMessageBox::Ok, &Parent);
    // Plain text keeps a message that quotes typed input, such as a formula with "<", from being
    // taken for markup.
    box.setTextFormat(Qt::PlainText);
    // Must come before the loop over the labels, since setting this text creates the label that
    // the loop has to reach.
    if (!Detail.isEmpty()) box.setInformativeText(Detail);
    // The informative text has a label of its own, which guesses its format.
    for (QLabel* label : box.findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
    // The box sizes itself from its layout; a row of the full width holds it
    // open.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(kErrorBoxMinWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(),
                      0, 1, grid->columnCount());
    box.exec();
}

namespace {

// Adds OK and Cancel under Form, shows Dialog over Parent and waits: true
// when the user chose OK. With Check, OK closes the dialog only once Check
// returns true.
bool Accepted(QDialog& Dialog, QFormLayout& Form, QWidget& Parent, const std::function<bool()>& Check = {}) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &Dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &Dialog, [&Dialog, Check] {
        // An empty Check has to be tested first, because calling an empty std::function throws.
        // When Check refuses, the dialog stays open with everything typed still in it.
        if (!Check || Check()) Dialog.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &Dialog, &QDialog::reject);
    Form.addRow(buttons);
    CentreWhenShown(Dialog, Parent);
    // Esc and closing the window count as Cancel.
    return Dialog.exec() == QDialog::Accepted;
}

}  // namespace

bool AskTurntable(QWidget& Parent, RenderWorker::TurntableSettings& Settings) {
    QDialog dialog(&Parent);
    dialog.setObjectName("TurntableDialog");
    dialog.setWindowTitle("Export Turntable");
    auto* form = new QFormLayout(&dialog);
    QSpinBox* frames = Spin(&dialog, "Frames", kDialogMinFrames, kDialogMaxFrames, Settings.Frames);
    QSpinBox* width = Spin(&dialog, "Width", kDialogMinSide, kDialogMaxSide, Settings.Width);
    QSpinBox* height = Spin(&dialog, "Height", kDialogMinSide, kDialogMaxSide, Settings.Height);
    form->addRow("Frames (one turn):", frames);
    form->addRow("Width (pixels):", width);
    form->addRow("Height (pixels):", height);
    if (!Accepted(dialog, *form, Parent)) return false;
    Settings.Frames = frames->value();
    Settings.Width = width->value();
    Settings.Height = height->value();
    return true;
}

bool AskAnimation(QWidget& Parent, const std::string& Names, const ParamTexts& Params,
                  RenderWorker::AnimationExport& Animation) {
    QDialog dialog(&Parent);
    dialog.setObjectName("AnimationDialog");
    dialog.setWindowTitle("Export Animation");
    auto* form = new QFormLayout(&dialog);
    auto* param = new QComboBox(&dialog);
    param->setObjectName("Param");
    // Each character of Names is one parameter, shown as an item of its own.
    for (const char name : Names) param->addItem(QString(name));
    auto* from = new QLineEdit(&dialog);
    from->setObjectName("From");
    auto* to = new QLineEdit(&dialog);
    to->setObjectName("To");
    // The range follows the parameter chosen: its slider's, as the panel holds it.
    auto range = [&] {
        const int index = ParamIndex(param->currentText().toStdString());
        // A negative index means no such parameter; the range fields then stay as they are.
        if (index < 0) return;
        from->setText(QString::fromStdString(Params.Param[std::size_t(index)].From));
        to->setText(QString::fromStdString(Params.Param[std::size_t(index)].To));
    };
    // Called once by hand because the first item became current while the list was filled, before
    // the signal was connected. Later choices come through the signal and replace whatever was
    // typed in From and To.
    range();
    QObject::connect(param, &QComboBox::currentIndexChanged, &dialog, range);
    QSpinBox* frames = Spin(&dialog, "Frames", kMinAnimationFrames, kMaxAnimationFrames, kDialogAnimationFrames);
    auto* loop = new QComboBox(&dialog);
    loop->setObjectName("Loop");
    loop->addItem("Forward");
    loop->addItem("Forward and back");
    QSpinBox* frameMs = Spin(&dialog, "FrameMs", 1, kMaxAnimationFrameMs, kDefaultAnimationFrameMs);
    QSpinBox* width = Spin(&dialog, "Width", kDialogMinSide, kDialogMaxSide, Animation.Width);
    QSpinBox* height = Spin(&dialog, "Height", kDialogMinSide, kDialogMaxSide, Animation.Height);
    form->addRow("Parameter:", param);
    form->addRow("From:", from);
    form->addRow("To:", to);
    form->addRow("Frames:", frames);
    form->addRow("Loop:", loop);
    form->addRow("Each frame (ms):", frameMs);
    form->addRow("Width (pixels):", width);
    form->addRow("Height (pixels):", height);
    if (!Accepted(dialog, *form, Parent)) return false;
    const int index = ParamIndex(param->currentText().toStdString());
    // Tested before the first write, so this exit too leaves Animation unchanged.
    if (index < 0) return false;
    AnimationSettings& settings = Animation.Settings;
    settings.Param = std::size_t(index);
    // From and To are handed on as typed text, not as numbers.
    settings.From = from->text().toUtf8().toStdString();
    settings.To = to->text().toUtf8().toStdString();
    settings.Frames = frames->value();
    // Index 1 is the second item added above, so the order of the two addItem calls matters here.
    settings.Loop = loop->currentIndex() == 1 ? AnimationLoop::ForwardAndBack : AnimationLoop::Forward;
    settings.FrameMs = frameMs->value();
    Animation.Width = width->value();
    Animation.Height = height->value();
    return true;
}

namespace {

// The text a millimetre field shows for Value: empty for none.
QString MillimetreText(double Value) {
    // Zero, negative values and NaN all fail the comparison and give an empty field, where the
    // placeholder shows. The check in AskMesh turns empty text back into 0.
    return Value > 0 ? QString::fromStdString(ShortestText(Value)) : QString();
}

QLineEdit* Field(QWidget* Parent, const char* Name, const QString& Accessible, const QString& Text) {
    auto* field = new QLineEdit(Text, Parent);
    field->setObjectName(Name);
    field->setAccessibleName(Accessible);
    return field;
}

}  // namespace

bool AskMesh(QWidget& Parent, RenderWorker::MeshExport& Mesh) {
    QDialog dialog(&Parent);
    dialog.setObjectName("MeshDialog");
    dialog.setWindowTitle("Export Mesh");
    auto* form = new QFormLayout(&dialog);
    // R 200 and S 100 appear as "200x100", in one field that is read back as a pair.
    QLineEdit* grid = Field(&dialog, "Grid", "Grid, R x S",
                            QString("%1x%2").arg(Mesh.R).arg(Mesh.S));
    QLineEdit* thickness = Field(&dialog, "Thickness", "Thickness in millimetres", MillimetreText(Mesh.Thickness));
    QLineEdit* size = Field(&dialog, "SizeMm", "Size in millimetres", MillimetreText(Mesh.SizeMm));
    thickness->setPlaceholderText("none: the surface itself");
    size->setPlaceholderText("none: one unit is 1 mm");
    // Wide enough for the hints in full.
    for (QLineEdit* field : {grid, thickness, size})
        field->setMinimumWidth(field->fontMetrics().horizontalAdvance(thickness->placeholderText()) + 24);
    form->addRow("&Grid (R\u00d7S):", grid);
    form->addRow("&Thickness (mm):", thickness);
    form->addRow("&Size, longest side (mm):", size);
    // The check fills these by reference, so they must outlive the wait. Mesh itself stays
    // untouched through refused attempts.
    int r = Mesh.R, s = Mesh.S;
    double thick = 0.0, mm = 0.0;
    // Each field read as velmora-render reads its option; the first refusal
    // is shown, and its field takes the focus.
    const auto check = [&]() {
        struct {
            QLineEdit* field;
            std::string error;
        } refusal{nullptr, {}};
        const std::string gridText = grid->text().toStdString();
        // Trimming makes a field of spaces count as empty, meaning none.
        const std::string thickText = thickness->text().trimmed().toStdString();
        const std::string sizeText = size->text().trimmed().toStdString();
        // Reset on each OK, because an empty field skips its reader. If thickness 2 was read but
        // the size refused, and the user then clears the thickness, the old 2 would otherwise
        // remain.
        thick = 0.0;
        mm = 0.0;
        // The chain stops at the first refusal, and e stays in scope through all its branches. The
        // limit comes last because it needs the grid and the thickness already read; its refusal
        // points to the grid.
        if (std::string e = ReadMeshGrid("Grid", gridText, r, s); !e.empty()) refusal = {grid, e};
        else if (!thickText.empty() && !(e = ReadMillimetres("Thickness", thickText, kMaxThicknessMm, thick)).empty())
            refusal = {thickness, e};
        else if (!sizeText.empty() && !(e = ReadMillimetres("Size", sizeText, kMaxSizeMm, mm)).empty())
            refusal = {size, e};
        else if (!(e = MeshLimitError(r, s, thick > 0)).empty())
            refusal = {grid, e};
        if (refusal.field == nullptr) return true;
        ShowErrorBox(dialog, "Export Mesh", QString::fromStdString(refusal.error));
        // Runs after the error box has closed; with the text selected, typing replaces the refused
        // entry.
        refusal.field->setFocus();
        refusal.field->selectAll();
        return false;
    };
    if (!Accepted(dialog, *form, Parent, check)) return false;
    Mesh.R = r;
    Mesh.S = s;
    Mesh.Thickness = thick;
    Mesh.SizeMm = mm;
    return true;
}

}  // namespace velmora
