/*
 * Implements 1-based positional access and the lookups of the item collection. A position becomes
 * a vector index by subtracting one after a range check. Each lookup is a one-line predicate
 * handed to findFirst, which scans from the first item. When several items share a value, the
 * earliest added one is returned.
 */
#include "model/SlideSynCollection.h"

namespace kalvio {

clsSlideSyn* SlideSynCollection::Item(int position)
{
    if (position < 1 || position > Count())
        return nullptr;
    return m_items[static_cast<size_t>(position - 1)].get();
}

const clsSlideSyn* SlideSynCollection::Item(int position) const
{
    if (position < 1 || position > Count())
        return nullptr;
    return m_items[static_cast<size_t>(position - 1)].get();
}

clsSlideSyn* SlideSynCollection::Add(const clsSlideSyn& item)
{
    m_items.push_back(std::make_unique<clsSlideSyn>(item));
    return m_items.back().get();
}

bool SlideSynCollection::Remove(int position)
{
    if (position < 1 || position > Count())
        return false;
    // Later items shift down one position, but pointers to them stay valid because each item lives
    // in its own allocation.
    m_items.erase(m_items.begin() + (position - 1));
    return true;
}

int SlideSynCollection::positionOf(const clsSlideSyn* item) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].get() == item)
            return static_cast<int>(i) + 1;
    }
    // 0 is never a valid position, so it marks an absent item, including a null pointer.
    return 0;
}

clsSlideSyn* SlideSynCollection::findByListNum(qint16 row) const
{
    return findFirst([row](const clsSlideSyn& s) { return s.intListNum == row; });
}

clsSlideSyn* SlideSynCollection::findBySynTime(qint32 ms) const
{
    return findFirst([ms](const clsSlideSyn& s) { return s.lngSynTime == ms; });
}

clsSlideSyn* SlideSynCollection::findByTKey(const QString& key) const
{
    return findFirst([&key](const clsSlideSyn& s) { return s.strTKey == key; });
}

clsSlideSyn* SlideSynCollection::findByImageIndex(qint16 markerIndex) const
{
    return findFirst([markerIndex](const clsSlideSyn& s) { return s.intImageIndex == markerIndex; });
}

clsSlideSyn* SlideSynCollection::findSlideById(qint16 slideId) const
{
    return findFirst([slideId](const clsSlideSyn& s) { return s.intPPTNum == slideId; });
}

clsSlideSyn* SlideSynCollection::findByTopic(const QString& topic) const
{
    return findFirst([&topic](const clsSlideSyn& s) { return s.strSynTopic == topic; });
}

} // namespace kalvio
