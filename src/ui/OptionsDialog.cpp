/*
 * Builds the modal options dialog and keeps it in step with OptionsController: the constructor
 * creates the controls, groups them into titled boxes on a grid, wires the buttons and fills the
 * controls from the controller's form. While the dialog is open, each slide-format click goes
 * straight to the controller as a short string. OK hands the controller a form read back from the
 * controls and then closes the dialog. In both directions each slide format maps to one of the
 * strings "jpg", "gif", "png" or "htm".
 */
#include "ui/OptionsDialog.h"

#include "ui/Twips.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kalvio {

namespace {

// Stacks the controls vertically in a titled box. The radio buttons among them share a button
// group owned by the box, so the options of one box exclude each other. Check boxes are laid out
// but not grouped.
QGroupBox* frame(const QString& caption, const QList<QWidget*>& controls, QWidget* parent)
{
    auto* box = new QGroupBox(caption, parent);
    auto* layout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (QWidget* c : controls) {
        layout->addWidget(c);
        if (auto* option = qobject_cast<QRadioButton*>(c))
            group->addButton(option);
    }
    // The stretch keeps the controls at the top when the grid makes a box taller than its
    // contents, as it does for the format box, which spans two rows.
    layout->addStretch();
    return box;
}

} // namespace

OptionsDialog::OptionsDialog(OptionsController& controller, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Options"));
    setModal(true);

    // Each control is created with the dialog as parent and moves into its box when frame() lays
    // it out. The & in each text marks its Alt key.
    optNewPrj = new QRadioButton(QStringLiteral("Prompt for project(&P)"), this);
    optDefaultPrj = new QRadioButton(QStringLiteral("Create default project(&C)"), this);
    OptJpg = new QRadioButton(QStringLiteral("JPG(&J)"), this);
    OptGif = new QRadioButton(QStringLiteral("GIF(&G)"), this);
    OptPng = new QRadioButton(QStringLiteral("PNG(&N)"), this);
    OptHTML = new QRadioButton(QStringLiteral("HTML(&H)"), this);
    OptWM = new QRadioButton(QStringLiteral("Windows Media"), this);
    optRM = new QRadioButton(QStringLiteral("Real Media"), this);
    chkPopWin = new QCheckBox(QStringLiteral("Start presentation with popup window"), this);
    chkAutoStart = new QCheckBox(QStringLiteral("Start presentation automatically"), this);
    chkRehearseTiming = new QCheckBox(QStringLiteral("Synchronize a slide to video/audio when it is shown in slide view area"), this);
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdCancel = new QPushButton(QStringLiteral("C&ancel"), this);
    // The object names let other code find each control by name with findChild.
    const QList<std::pair<QWidget*, const char*>> names = {
        {optNewPrj, "optNewPrj"}, {optDefaultPrj, "optDefaultPrj"}, {OptJpg, "OptJpg"}, {OptGif, "OptGif"},
        {OptPng, "OptPng"}, {OptHTML, "OptHTML"}, {OptWM, "OptWM"}, {optRM, "optRM"},
        {chkPopWin, "chkPopWin"}, {chkAutoStart, "chkAutoStart"}, {chkRehearseTiming, "chkRehearseTiming"},
        {cmdOK, "cmdOK"}, {cmdCancel, "cmdCancel"}};
    for (const auto& [w, name] : names)
        w->setObjectName(QString::fromLatin1(name));
    // What each choice does, for the author who points at it.
    const QList<std::pair<QWidget*, const char*>> tips = {
        {optNewPrj, "At start, offer to open a recent project or to begin a blank one"},
        {optDefaultPrj, "At start, begin a blank project without asking"},
        {OptJpg, "Convert each slide of an imported PowerPoint deck to a JPG picture"},
        {OptGif, "Convert each slide of an imported PowerPoint deck to a GIF picture"},
        {OptPng, "Convert each slide of an imported PowerPoint deck to a PNG picture"},
        {OptHTML, "Convert each slide of an imported PowerPoint deck to a web page"},
        {OptWM, "Play the project's media with the Windows Media player; changing the player starts a new "
                "project"},
        {optRM, "Play the project's media with the Real Media player; changing the player starts a new project"},
        {chkPopWin, "The published presentation opens in a window of its own"},
        {chkAutoStart, "The published presentation starts playing as soon as its page opens"},
        {chkRehearseTiming, "Showing a slide in the slide view puts it on the timeline at the media's current "
                            "moment"},
        {cmdOK, "Keep these settings"},
        {cmdCancel, "Close without keeping any change"},
    };
    for (const auto& [w, tip] : tips)
        w->setToolTip(QString::fromLatin1(tip));

    // The start box sits in row 0 and the video box in row 1 of column 0, the format box spans
    // rows 0 and 1 of column 1, the advanced box runs across row 2, and the buttons fill row 3.
    auto* grid = new QGridLayout(this);
    grid->addWidget(frame(QStringLiteral("When program starts:"), {optNewPrj, optDefaultPrj}, this), 0, 0);
    grid->addWidget(frame(QStringLiteral("Save Powerpoint as"), {OptJpg, OptGif, OptPng, OptHTML}, this), 0, 1, 2, 1);
    grid->addWidget(frame(QStringLiteral("Video Format"), {OptWM, optRM}, this), 1, 0);
    grid->addWidget(frame(QStringLiteral("Advance Settings"), {chkPopWin, chkAutoStart, chkRehearseTiming}, this), 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 3, 0, 1, 2);

    // Being the default button, OK is what Enter presses.
    cmdOK->setDefault(true);
    // The controller gets the form before accept() closes the dialog, so it reads the controls
    // while they still hold the user's choices.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        m_controller.accept(form());
        accept();
    });
    // Esc and the close box reach reject() as well.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A format click reaches the controller at once, before OK. Clicking PNG, for example, calls
    // formatClicked("png").
    const std::pair<QRadioButton*, const char*> formats[] = {{OptJpg, "jpg"}, {OptGif, "gif"}, {OptPng, "png"}, {OptHTML, "htm"}};
    for (const auto& [option, format] : formats) {
        const QString f = QString::fromLatin1(format);
        connect(option, &QRadioButton::clicked, this, [this, f] { m_controller.formatClicked(f); });
    }

    // The controls are filled after the connections are made. setChecked does not emit clicked, so
    // loading never calls formatClicked.
    load();

    // The dialog keeps its design size, growing only where its texts need more room.
    const QSize design(twipsToPixels(5730, this), twipsToPixels(3870, this));
    // expandedTo takes the larger value in each dimension. With a design size of 380×260 px and a
    // size hint of 400×200 px, for example, the fixed size is 400×260.
    setFixedSize(design.expandedTo(sizeHint()));
    // The dialog is centred on the primary screen's available area and keeps its position when
    // there is no screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Each two-way group gets exactly one button checked from a bool. A format string other than the
// four known ones leaves no format button checked, and form() then returns an empty format.
void OptionsDialog::load()
{
    const OptionsForm f = m_controller.load();
    (f.promptForProject ? optNewPrj : optDefaultPrj)->setChecked(true);
    (f.windowsMedia ? OptWM : optRM)->setChecked(true);
    if (f.format == QLatin1String("jpg"))
        OptJpg->setChecked(true);
    else if (f.format == QLatin1String("gif"))
        OptGif->setChecked(true);
    else if (f.format == QLatin1String("png"))
        OptPng->setChecked(true);
    else if (f.format == QLatin1String("htm"))
        OptHTML->setChecked(true);
    chkPopWin->setChecked(f.popWin);
    chkAutoStart->setChecked(f.autoStart);
    chkRehearseTiming->setChecked(f.rehearseTiming);
}

// Reads the controls back into a fresh form. promptForProject and windowsMedia are true only when
// their own button is checked. The format is the string of the checked button, or an empty string
// when none is checked.
OptionsForm OptionsDialog::form() const
{
    OptionsForm f;
    f.promptForProject = optNewPrj->isChecked();
    f.format = OptJpg->isChecked() ? QStringLiteral("jpg")
             : OptGif->isChecked() ? QStringLiteral("gif")
             : OptPng->isChecked() ? QStringLiteral("png")
             : OptHTML->isChecked() ? QStringLiteral("htm")
                                     : QString();
    f.windowsMedia = OptWM->isChecked();
    f.popWin = chkPopWin->isChecked();
    f.autoStart = chkAutoStart->isChecked();
    f.rehearseTiming = chkRehearseTiming->isChecked();
    return f;
}

} // namespace kalvio
