#pragma once

#include "autosync/SlideProposals.h"

#include <QDialog>
#include <QVector>

class QTreeWidget;

namespace kalvio {

// The review of what was found in the talk's video: every slide with its picture, title, the time
// it first appears and how sure the match is. A slide found is ticked; the author unticks what
// should not be placed. A slide never seen cannot be ticked.
class AutosyncDialog : public QDialog {
    Q_OBJECT
public:
    AutosyncDialog(QVector<SlideProposal> proposals, QWidget* parent = nullptr);

    // The proposals with the author's ticks.
    QVector<SlideProposal> proposals() const;
    QTreeWidget* list() const { return m_list; }

private:
    QVector<SlideProposal> m_proposals;
    QTreeWidget* m_list = nullptr;
};

} // namespace kalvio
