/*
 * Asks for the first slide's start and a default duration as text. On OK it parses them with
 * ReadAutoTimingEntry, using the dialog's locale. A bad entry shows a message through the prompter
 * and puts focus on the offending field. A good entry calls the run callback with both values and
 * then accepts. The dialog is modal, fixed in size and built as a tool window.
 */
#include "ui/AutotimingDialog.h"

#include "timeline/AutoTiming.h"
#include "util/Prompter.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kalvio {

AutotimingDialog::AutotimingDialog(Prompter& prompter, Run run, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint)
    , m_prompter(prompter)
    , m_run(std::move(run))
{
    setObjectName(QStringLiteral("frmAutotiming"));
    setWindowTitle(QStringLiteral("Automatic Timing"));
    setModal(true);

    auto* frame = new QGroupBox(QStringLiteral("Timing settings"), this);
    auto* grid = new QGridLayout(frame);
    // These are the values shown on opening: 0 for the first start and 10 for the default
    // duration.
    m_first = new QLineEdit(QStringLiteral("0"), frame);
    m_first->setObjectName(QStringLiteral("txtFirstTiming"));
    m_snap = new QLineEdit(QStringLiteral("10"), frame);
    m_snap->setObjectName(QStringLiteral("txtTimingSnap"));
    auto label = [frame](const char* name, const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), frame);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    grid->addWidget(label("Label2", "First slide start at:"), 0, 0);
    grid->addWidget(m_first, 0, 1);
    grid->addWidget(label("Label4", "seconds"), 0, 2);
    grid->addWidget(label("Label6", "Default duration if no timings found :"), 1, 0);
    grid->addWidget(m_snap, 1, 1);
    grid->addWidget(label("Label1", "seconds"), 1, 2);

    auto* label3 = new QLabel(QStringLiteral("Click OK button if you want to add slides to timeline automatically using "
                                             "existing presentation timings."),
                              this);
    label3->setObjectName(QStringLiteral("Label3"));
    label3->setWordWrap(true);
    auto* label5 = new QLabel(QStringLiteral("Click Cancel button if you want to add slides manually in Import/Syncronize tab."), this);
    label5->setObjectName(QStringLiteral("Label5"));
    label5->setWordWrap(true);

    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(ok, &QPushButton::clicked, this, &AutotimingDialog::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(label3);
    layout->addWidget(label5);
    layout->addLayout(buttons);
    // SetFixedSize locks the dialog to its layout's size hint, which matches the fixed-size window
    // hint.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void AutotimingDialog::cmdOK_Click()
{
    // The entry is read with this widget's locale, so decimal and group separators follow the
    // author's number format.
    const AutoTimingEntry entry = ReadAutoTimingEntry(m_first->text(), m_snap->text(), locale());
    if (!entry.ok()) {
        m_prompter.message(QStringLiteral("Please input a number!"), PromptButtons::Ok, PromptIcon::Information,
                           QString());
        // badField chooses the box that takes focus; any value other than FirstTiming falls to the
        // duration box.
        QLineEdit* field = entry.badField == AutoTimingEntry::Field::FirstTiming ? m_first : m_snap;
        field->setFocus();
        field->selectAll();
        return;
    }
    // An empty callback is allowed; the dialog then only validates and closes.
    if (m_run)
        m_run(entry.lngTime, entry.lngDefaultTime);
    // accept() comes after the callback, so the dialog stays shown while the timing runs.
    accept();
}

} // namespace kalvio
