#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace kalvio {

class ComponentVersionProbe;

// The about window: program name and version, and a button that shows the versions of the
// components found on this machine. It does not block the main window.
class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(const ComponentVersionProbe& versions, QWidget* parent = nullptr);

    QPushButton* systemInfoButton() const { return m_infoButton; }
    QPlainTextEdit* systemInfoText() const { return m_infoText; }

    // Fills the system information box; LibreOffice is asked in the background.
    void showSystemInfo();

private:
    const ComponentVersionProbe& m_versions;
    QPushButton* m_infoButton = nullptr;
    QPlainTextEdit* m_infoText = nullptr;
};

} // namespace kalvio
