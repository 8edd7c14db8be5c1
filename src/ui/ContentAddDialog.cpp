/*
 * Builds the Synchronize Content dialog around a ContentAddController. The controller's open()
 * fills the topic, file, time and Browse state, and browse() picks a file. ok() checks the fields
 * and names the wrong one, or None. The time box is a line edit with an input mask derived from
 * the controller's mask. It is subclassed so that keys the mask would drop are reported through
 * the controller's refusedKey().
 */
#include "ui/ContentAddDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

namespace kalvio {

namespace {

// The masked time box. A printable key the mask does not take (a letter, or a digit with no place
// left after the cursor) changes neither the text, the cursor nor a selection; the author is told
// so. A digit typed over a selection replaces it. A separator typed where the mask has that
// separator is taken without a word: the box moves past a separator by itself, so a time typed in
// full ("00:00:30.000") brings the separators just after the box has stepped over them.
class MaskedTimeEdit : public QLineEdit {
public:
    // `mask` as ContentAddController::timeMask() gives it: '#' a digit, anything else a separator.
    MaskedTimeEdit(const QString& mask, std::function<void()> refused, QWidget* parent)
        : QLineEdit(parent)
        , m_mask(mask)
        , m_refused(std::move(refused))
    {
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const QString typed = event->text();
        // Keys held with Control, Alt or Meta are shortcuts, not typing; they go straight to the
        // line edit and are never refused.
        const bool chord = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (!chord && typed.size() == 1 && typed.at(0).isPrint()) {
            const QChar c = typed.at(0);
            const int cursor = cursorPosition();
            // A separator that matches the mask place just before the cursor is swallowed. With
            // "##:##:##.###", typing 12 moves the cursor to place 3; the mask at place 2 is ':',
            // so a typed ':' is accepted silently.
            if (isSeparator(c) && !hasSelectedText() && cursor > 0 && m_mask.at(cursor - 1) == c) {
                event->accept();
                return;
            }
            const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
            // Letters and other printable characters that are not in the mask are refused at once;
            // a space goes on to the line edit.
            if (!digit && !isSeparator(c) && c != QLatin1Char(' ')) {
                event->accept();
                refuse();
                return;
            }
        }
        const QString before = displayText();
        const int cursor = cursorPosition();
        QLineEdit::keyPressEvent(event);
        // A printable key that left both the text and the cursor unchanged, such as a digit with
        // no place left, is refused afterwards.
        if (!chord && !typed.isEmpty() && typed.at(0).isPrint() && displayText() == before && cursorPosition() == cursor)
            refuse();
    }

private:
    bool isSeparator(QChar c) const { return c != QLatin1Char('#') && m_mask.contains(c); }
    void refuse()
    {
        if (m_refused)
            m_refused();
    }

    QString m_mask;
    std::function<void()> m_refused;
};

QLabel* label(const char* name, const char* text, QWidget* parent)
{
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

QString ContentAddDialog::lineEditMask()
{
    QString mask = ContentAddController::timeMask();
    // The controller's '#' becomes QLineEdit's optional digit '0', and ";_" shows unfilled places
    // as underscores, so "##:##" becomes "00:00;_".
    mask.replace(QLatin1Char('#'), QLatin1Char('0'));
    return mask + QStringLiteral(";_");
}

ContentAddDialog::ContentAddDialog(ContentAddController& controller, const ContentRequest& request, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("frmContentAdd"));
    setWindowTitle(QStringLiteral("Synchronize Content"));
    setModal(true);

    m_topic = new QLineEdit(this);
    m_topic->setObjectName(QStringLiteral("txtFileTopic"));
    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("txtFilePath"));
    m_file->setMinimumWidth(320);
    m_browse = new QPushButton(QStringLiteral("Browse"), this);
    m_browse->setObjectName(QStringLiteral("cmdBrowse"));
    m_browse->setAutoDefault(false);
    // The refusal callback forwards to the controller, which decides how the author is told.
    m_time = new MaskedTimeEdit(ContentAddController::timeMask(), [this] { m_controller.refusedKey(); }, this);
    m_time->setObjectName(QStringLiteral("MaskEdBox1"));
    m_time->setInputMask(lineEditMask());
    // The width is one and a half times that of a full time text.
    m_time->setMaximumWidth(m_time->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00.000")) * 3 / 2);

    auto* grid = new QGridLayout;
    grid->addWidget(label("Label1", "Topic", this), 0, 0);
    grid->addWidget(m_topic, 0, 1, 1, 2);
    grid->addWidget(label("Label3", "File", this), 1, 0);
    grid->addWidget(m_file, 1, 1);
    grid->addWidget(m_browse, 1, 2);
    grid->addWidget(label("Label2", "Time", this), 2, 0);
    grid->addWidget(m_time, 2, 1, Qt::AlignLeft);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &ContentAddDialog::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_browse, &QPushButton::clicked, this, &ContentAddDialog::cmdBrowse_Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // open() runs after the input mask is set, so the time text it returns is fitted to the mask.
    const ContentForm shown = m_controller.open(request);
    m_topic->setText(shown.topic);
    m_file->setText(shown.file);
    m_time->setText(shown.time);
    m_browse->setEnabled(shown.browseEnabled);
}

bool ContentAddDialog::run(ContentAddController& controller, const ContentRequest& request, QWidget* parent)
{
    ContentAddDialog dialog(controller, request, parent);
    return dialog.exec() == QDialog::Accepted;
}

ContentForm ContentAddDialog::form() const
{
    ContentForm f;
    f.topic = m_topic->text();
    f.file = m_file->text();
    // displayText() keeps the underscore placeholders that text() leaves out.
    f.time = m_time->displayText();
    f.browseEnabled = m_browse->isEnabled();
    return f;
}

void ContentAddDialog::cmdBrowse_Click()
{
    m_file->setText(m_controller.browse(m_file->text()));
}

void ContentAddDialog::cmdOK_Click()
{
    QLineEdit* focus = nullptr;
    switch (m_controller.ok(form())) {
    // None means no field was rejected, so the dialog closes as accepted.
    case ContentField::None: accept(); return;
    case ContentField::Topic: focus = m_topic; break;
    case ContentField::File: focus = m_file; break;
    case ContentField::Time: focus = m_time; break;
    }
    // The rejected field takes focus with its text selected, so the author can retype it at once.
    focus->setFocus();
    focus->selectAll();
}

} // namespace kalvio
