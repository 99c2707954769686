// How the clipboard library's rows follow the application model: step by step (rows inserted,
// removed, changed) when the history moved a little, reset when it moved a lot.

#include "ui/sections/clipboard/ClipboardEntryListModel.hpp"
#include "ui/sections/clipboard/ClipboardListMatch.hpp"

namespace penwright::ui {
namespace {

// Past this many inserted or removed runs of rows and changed rows, a reset costs views less.
constexpr std::size_t mostSteps = 64;

// The runs of `target` missing from `kept` (a subsequence of it), top down: `insert` gets the
// row where each run goes, counted with the runs before it in place, and the run's bounds.
template <class Insert>
void insertedRuns(const std::vector<std::size_t>& kept, const std::vector<std::size_t>& target,
                  Insert insert) {
    std::size_t next = 0; // the first kept entry not passed yet
    for (std::size_t at = 0; at < target.size();) {
        if (next < kept.size() && kept[next] == target[at]) {
            ++next;
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < target.size() && (next == kept.size() || target[end] != kept[next])) {
            ++end;
        }
        insert(at, end);
        at = end;
    }
}

} // namespace

void ClipboardEntryListModel::update(const std::vector<ClipboardEntry>& history, bool pinned,
                                     bool maskSensitive) {
    std::vector<const ClipboardEntry*> next;
    next.reserve(history.size());
    for (const ClipboardEntry& entry : history) {
        if (entry.isPinned == pinned) {
            next.push_back(&entry);
        }
    }
    // Masking switched changes the text of every sensitive row not revealed. Without a search
    // the same rows stay and a repaint shows the change; with one, what it finds of those rows
    // changes too, so they change as edited ones do.
    const bool maskSwitched = maskSensitive != maskSensitive_;
    maskSensitive_ = maskSensitive;
    if (items_.empty() || next.empty() || !follow(next, maskSwitched && !query_.isEmpty())) {
        rebuild(next);
    } else if (maskSwitched && query_.isEmpty() && !shown_.empty()) {
        Q_EMIT dataChanged(index(0), index(static_cast<int>(shown_.size()) - 1));
    }
}

void ClipboardEntryListModel::rebuild(const std::vector<const ClipboardEntry*>& next) {
    beginResetModel();
    items_.clear();
    items_.reserve(next.size());
    for (const ClipboardEntry* entry : next) {
        items_.push_back(makeItem(*entry));
    }
    forgetRevealedGone();
    filterAll();
    endResetModel();
}

bool ClipboardEntryListModel::follow(const std::vector<const ClipboardEntry*>& next,
                                     bool rematchMasked) {
    std::vector<Uuid> before;
    before.reserve(items_.size());
    for (const Item& item : items_) {
        before.push_back(item.entry.id);
    }
    std::vector<Uuid> after;
    after.reserve(next.size());
    for (const ClipboardEntry* entry : next) {
        after.push_back(entry->id);
    }
    const std::vector<std::size_t> source = matchInOrder(before, after);

    // The entries new or changed get their texts made again; the others keep theirs.
    std::vector<std::size_t> fresh;
    for (std::size_t at = 0; at < next.size(); ++at) {
        if (source[at] == noEarlierEntry || items_[source[at]].entry != *next[at] ||
            (rematchMasked && next[at]->isSensitive && !revealed_.contains(next[at]->id))) {
            fresh.push_back(at);
            if (fresh.size() > mostSteps) {
                return false;
            }
        }
    }
    std::vector<Item> made;
    made.reserve(fresh.size());
    std::vector<std::size_t> madeAt(next.size(), noEarlierEntry);
    for (const std::size_t at : fresh) {
        madeAt[at] = made.size();
        made.push_back(makeItem(*next[at]));
    }

    // Which rows show afterwards: a kept entry as before, a new or changed one as it matches.
    std::vector<bool> wasShown(items_.size(), false);
    for (const std::size_t at : shown_) {
        wasShown[at] = true;
    }
    std::vector<std::size_t> becomes(items_.size(), noEarlierEntry);
    std::vector<std::size_t> target;
    for (std::size_t at = 0; at < next.size(); ++at) {
        if (source[at] != noEarlierEntry) {
            becomes[source[at]] = at;
        }
        if (madeAt[at] != noEarlierEntry ? matches(made[madeAt[at]]) : wasShown[source[at]]) {
            target.push_back(at);
        }
    }
    std::vector<bool> stays(shown_.size(), false);
    std::vector<std::size_t> kept;
    std::size_t steps = 0;
    for (std::size_t row = 0; row < shown_.size(); ++row) {
        const std::size_t to = becomes[shown_[row]];
        stays[row] = to != noEarlierEntry && std::binary_search(target.begin(), target.end(), to);
        if (stays[row]) {
            kept.push_back(to);
            steps += madeAt[to] != noEarlierEntry ? 1 : 0; // a changed row
        } else if (row == 0 || stays[row - 1]) {
            ++steps; // a run of removed rows begins
        }
    }
    insertedRuns(kept, target, [&steps](std::size_t, std::size_t) { ++steps; });
    if (steps > mostSteps) {
        return false;
    }

    // Rows removed, bottom up, while the items are still the old ones.
    for (std::size_t end = shown_.size(); end > 0;) {
        if (stays[end - 1]) {
            --end;
            continue;
        }
        std::size_t first = end - 1;
        while (first > 0 && !stays[first - 1]) {
            --first;
        }
        beginRemoveRows({}, static_cast<int>(first), static_cast<int>(end - 1));
        shown_.erase(shown_.begin() + static_cast<std::ptrdiff_t>(first),
                     shown_.begin() + static_cast<std::ptrdiff_t>(end));
        endRemoveRows();
        end = first;
    }
    // The items replaced: the remaining rows keep their place and order.
    std::vector<Item> items;
    items.reserve(next.size());
    for (std::size_t at = 0; at < next.size(); ++at) {
        items.push_back(madeAt[at] != noEarlierEntry ? std::move(made[madeAt[at]])
                                                     : std::move(items_[source[at]]));
    }
    items_ = std::move(items);
    shown_ = kept;
    forgetRevealedGone();
    // Rows inserted, top down.
    insertedRuns(kept, target, [this, &target](std::size_t first, std::size_t end) {
        beginInsertRows({}, static_cast<int>(first), static_cast<int>(end - 1));
        shown_.insert(shown_.begin() + static_cast<std::ptrdiff_t>(first),
                      target.begin() + static_cast<std::ptrdiff_t>(first),
                      target.begin() + static_cast<std::ptrdiff_t>(end));
        endInsertRows();
    });
    // Rows whose entry changed in place.
    for (std::size_t row = 0; row < shown_.size(); ++row) {
        if (madeAt[shown_[row]] != noEarlierEntry && source[shown_[row]] != noEarlierEntry) {
            const QModelIndex changed = index(static_cast<int>(row));
            Q_EMIT dataChanged(changed, changed);
        }
    }
    return true;
}

void ClipboardEntryListModel::forgetRevealedGone() {
    if (revealed_.empty()) {
        return;
    }
    std::set<Uuid> stillThere;
    for (const Item& item : items_) {
        if (revealed_.contains(item.entry.id)) {
            stillThere.insert(item.entry.id);
        }
    }
    revealed_ = std::move(stillThere);
}

} // namespace penwright::ui
