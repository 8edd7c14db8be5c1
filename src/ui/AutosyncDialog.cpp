/*
 * Lists slide proposals for review in a modal dialog, one row per proposal in the same order as
 * the vector. Rows with a time (ms >= 0) get a checkbox seeded from accepted. Rows with a negative
 * time are shown as not seen and cannot be ticked. proposals() copies the stored vector and reads
 * each row's check state back by index, so the rows must keep the order they were built in.
 */
#include "ui/AutosyncDialog.h"

#include "model/TimeValues.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kalvio {

namespace {

constexpr int kThumbWidth = 96;
constexpr int kThumbHeight = 72;

// A small copy of the slide picture, read scaled so that large pictures cost little.
QIcon thumbnail(const QString& picture)
{
    QImageReader reader(picture);
    const QSize size = reader.size();
    // When the reader knows the size, the image is decoded straight at thumbnail size; for
    // example, 1920x1080 becomes 96x54. Otherwise it is read at full size.
    if (size.isValid())
        reader.setScaledSize(size.scaled(kThumbWidth, kThumbHeight, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    // An unreadable picture gives a null icon, so the row has no thumbnail.
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

} // namespace

AutosyncDialog::AutosyncDialog(QVector<SlideProposal> proposals, QWidget* parent)
    : QDialog(parent)
    , m_proposals(std::move(proposals))
{
    setObjectName(QStringLiteral("AutosyncDialog"));
    setWindowTitle(QStringLiteral("Synchronize from Video"));
    setModal(true);

    // The count of proposals with a time sets both the summary text and whether Place Slides is
    // enabled.
    const auto found = std::count_if(m_proposals.begin(), m_proposals.end(), [](const SlideProposal& p) { return p.ms >= 0; });
    auto* summary = new QLabel(QStringLiteral("%1 of %2 slides were found in the video. Untick a slide to leave it where "
                                              "it is; the ticked ones are placed at the time shown.")
                                   .arg(found)
                                   .arg(m_proposals.size()),
                               this);
    summary->setObjectName(QStringLiteral("lblSummary"));
    summary->setWordWrap(true);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lstProposals"));
    m_list->setRootIsDecorated(false);
    m_list->setIconSize(QSize(kThumbWidth, kThumbHeight));
    m_list->setHeaderLabels({QStringLiteral("Slide"), QStringLiteral("Time"), QStringLiteral("Match")});
    for (const SlideProposal& p : m_proposals) {
        auto* row = new QTreeWidgetItem(m_list);
        row->setText(0, p.title.isEmpty() ? QFileInfo(p.picture).fileName() : p.title);
        row->setIcon(0, thumbnail(p.picture));
        if (p.ms >= 0) {
            row->setText(1, FormatMs(p.ms));
            // Confidence is clamped to 0..1 and rounded to a percent, so 0.876 shows as 88% and
            // 1.3 as 100%.
            row->setText(2, QStringLiteral("%1%").arg(std::lround(std::clamp(p.confidence, 0.0, 1.0) * 100)));
            row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            row->setCheckState(0, p.accepted ? Qt::Checked : Qt::Unchecked);
        } else {
            row->setText(1, QStringLiteral("not seen"));
            // Without ItemIsEnabled and ItemIsUserCheckable the row is greyed out and has no
            // checkbox.
            row->setFlags(Qt::ItemIsSelectable);
        }
    }
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_list->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* place = buttons->addButton(QStringLiteral("&Place Slides"), QDialogButtonBox::AcceptRole);
    place->setObjectName(QStringLiteral("cmdPlace"));
    place->setDefault(true);
    // With no slide found there is nothing to place, so only Cancel can be used.
    place->setEnabled(found > 0);
    buttons->addButton(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    resize(760, 520);
}

QVector<SlideProposal> AutosyncDialog::proposals() const
{
    QVector<SlideProposal> ticked = m_proposals;
    for (int i = 0; i < ticked.size() && i < m_list->topLevelItemCount(); ++i)
        ticked[i].accepted = ticked[i].ms >= 0 && m_list->topLevelItem(i)->checkState(0) == Qt::Checked;
    return ticked;
}

} // namespace kalvio
