#pragma once

#include "model/SlideSyn.h"

#include <memory>
#include <vector>

namespace kalvio {

// The ordered collection of the project's items. Positions are 1-based, as every caller counts
// them; items are appended at the end and removed by position. Every lookup scans in collection
// order and the first match wins. Item addresses stay valid until the item is removed.
class SlideSynCollection {
public:
    int Count() const { return static_cast<int>(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }

    // The item at a 1-based position; nullptr outside 1..Count().
    clsSlideSyn* Item(int position);
    const clsSlideSyn* Item(int position) const;

    // Appends a copy and returns the stored item.
    clsSlideSyn* Add(const clsSlideSyn& item);

    // Removes the item at a 1-based position; false outside 1..Count().
    bool Remove(int position);
    void Clear() { m_items.clear(); }

    // 1-based position of the given item, 0 when it is not in the collection.
    int positionOf(const clsSlideSyn* item) const;

    // Lookups of the places a request can come from; nullptr when nothing matches.
    clsSlideSyn* findByListNum(qint16 row) const;
    clsSlideSyn* findBySynTime(qint32 ms) const;
    clsSlideSyn* findByTKey(const QString& key) const;
    clsSlideSyn* findByImageIndex(qint16 markerIndex) const;
    clsSlideSyn* findSlideById(qint16 slideId) const;
    clsSlideSyn* findByTopic(const QString& topic) const;

    template <typename Predicate>
    clsSlideSyn* findFirst(Predicate predicate) const
    {
        for (const auto& item : m_items) {
            if (predicate(*item))
                return item.get();
        }
        return nullptr;
    }

    // Iteration in collection order.
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<std::unique_ptr<clsSlideSyn>> m_items;
};

} // namespace kalvio
