#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;

namespace kalvio {

class Prompter;

// frmAutotiming: asks for the first slide's start and the default duration (seconds, in the
// author's number format) and runs automatic timing with them on OK.
class AutotimingDialog : public QDialog {
    Q_OBJECT
public:
    using Run = std::function<void(qint32 lngTime, qint32 lngDefaultTime)>;
    AutotimingDialog(Prompter& prompter, Run run, QWidget* parent = nullptr);

    QLineEdit* txtFirstTiming() const { return m_first; }
    QLineEdit* txtTimingSnap() const { return m_snap; }

    void cmdOK_Click();

private:
    Prompter& m_prompter;
    Run m_run;
    QLineEdit* m_first = nullptr;
    QLineEdit* m_snap = nullptr;
};

} // namespace kalvio
