/*
 * Implements prompts with Qt's dialogs, parented to the owner widget and run modally. message maps
 * PromptButtons and PromptIcon onto a QMessageBox and turns the button pressed back into a
 * PromptAnswer. openFile, openFiles and saveFile build a QFileDialog from a FileDialogRequest,
 * whose filter is a ";;"-separated list, and return the chosen path together with the index of the
 * chosen filter. Each file dialog is deleted by a unique_ptr before the method returns. Folder
 * browsing and text input use QFileDialog's and QInputDialog's static functions.
 */
#include "ui/WidgetPrompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QRegularExpression>

namespace kalvio {

namespace {

// PromptIcon::None, like any value not listed, gives no icon.
QMessageBox::Icon iconOf(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::Information: return QMessageBox::Information;
    case PromptIcon::Warning: return QMessageBox::Warning;
    case PromptIcon::Critical: return QMessageBox::Critical;
    case PromptIcon::Question: return QMessageBox::Question;
    case PromptIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QFileDialog* makeDialog(QWidget* owner, const FileDialogRequest& request)
{
    auto* dialog = new QFileDialog(owner, request.title, request.initialFolder, request.filter);
    const QStringList filters = request.filter.split(QStringLiteral(";;"));
    // An index outside the list leaves the dialog's own first filter selected.
    if (request.filterIndex >= 0 && request.filterIndex < filters.size())
        dialog->selectNameFilter(filters.at(request.filterIndex));
    if (!request.initialName.isEmpty())
        dialog->selectFile(request.initialName);
    // Qt asks before overwriting by default, so the request can only switch that off.
    if (!request.confirmOverwrite)
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
    return dialog;
}

// The extension of a filter entry that offers files of one extension ("Project files (*.nct)"
// gives "nct"); "" for an entry of several patterns or of a pattern that is more than "*.ext".
QString defaultSuffixOf(const QString& filterEntry)
{
    // The entry must end in "(*.ext)", with spaces allowed. "Images (*.jpg *.png)" fails because
    // of the second pattern, and "(*.*)" fails because "*" is not a letter or digit.
    static const QRegularExpression single(QStringLiteral("\\(\\s*\\*\\.([A-Za-z0-9]+)\\s*\\)\\s*$"));
    const QRegularExpressionMatch m = single.match(filterEntry);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

WidgetPrompter::WidgetPrompter(QWidget* owner)
    : m_owner(owner)
{
}

PromptAnswer WidgetPrompter::message(const QString& text, PromptButtons buttons, PromptIcon icon, const QString& title)
{
    // An empty title falls back to the application's display name.
    QMessageBox box(iconOf(icon), title.isEmpty() ? QApplication::applicationDisplayName() : title, text,
                    QMessageBox::NoButton, m_owner);
    switch (buttons) {
    case PromptButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case PromptButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case PromptButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case PromptButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case PromptButtons::RetryCancel: box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel); break;
    case PromptButtons::YesToAllNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // Cancel, and any other result such as closing the box, lands after the switch. A YesNo box
    // then answers No, an Ok box answers Ok, and every other box answers Cancel.
    switch (box.exec()) {
    case QMessageBox::Ok: return PromptAnswer::Ok;
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::YesToAll: return PromptAnswer::YesToAll;
    case QMessageBox::No: return PromptAnswer::No;
    case QMessageBox::Retry: return PromptAnswer::Retry;
    default: break;
    }
    if (buttons == PromptButtons::YesNo)
        return PromptAnswer::No;
    return buttons == PromptButtons::Ok ? PromptAnswer::Ok : PromptAnswer::Cancel;
}

FileDialogResult WidgetPrompter::openFile(const FileDialogRequest& request)
{
    std::unique_ptr<QFileDialog> dialog(makeDialog(m_owner, request));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // A cancelled dialog gives a default-constructed result.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return {};
    const QStringList filters = request.filter.split(QStringLiteral(";;"));
    // The index is -1 when the selected filter text is not in the list. The cast narrows Qt's size
    // type to int.
    return {dialog->selectedFiles().first(), static_cast<int>(filters.indexOf(dialog->selectedNameFilter()))};
}

QStringList WidgetPrompter::openFiles(const FileDialogRequest& request)
{
    std::unique_ptr<QFileDialog> dialog(makeDialog(m_owner, request));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    // A cancel gives an empty list.
    if (dialog->exec() != QDialog::Accepted)
        return {};
    return dialog->selectedFiles();
}

FileDialogResult WidgetPrompter::saveFile(const FileDialogRequest& request)
{
    std::unique_ptr<QFileDialog> dialog(makeDialog(m_owner, request));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets the one of the file type offered, as the desktop's
    // save dialogs do; one typed with any extension is kept.
    dialog->setDefaultSuffix(defaultSuffixOf(request.filter.split(QStringLiteral(";;")).value(request.filterIndex)));
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return {};
    const QStringList filters = request.filter.split(QStringLiteral(";;"));
    return {dialog->selectedFiles().first(), static_cast<int>(filters.indexOf(dialog->selectedNameFilter()))};
}

QString WidgetPrompter::BrowseForFolder(const QString& prompt)
{
    // An empty string means the user cancelled.
    return QFileDialog::getExistingDirectory(m_owner, prompt, QString(), QFileDialog::ShowDirsOnly);
}

bool WidgetPrompter::inputText(const QString& prompt, const QString& title, QString& text)
{
    bool ok = false;
    // `text` is both the starting value and the answer, and it is left unchanged on cancel.
    const QString answer = QInputDialog::getText(m_owner, title, prompt, QLineEdit::Normal, text, &ok);
    if (ok)
        text = answer;
    return ok;
}

} // namespace kalvio
