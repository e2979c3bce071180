// Switching the merged window between accounts, the merge mode, showing and hiding,
// and the shared window placement.
#include "MAManager.h"

#include "vorq_ipc/inner/MAManagerPrivate.h"
#include "vorq_base/Logger.h"
#include "vorq_base/LogMask.h"

#include <climits>
#include <vector>

namespace {

// Numbers run from 1 to INT_MAX and then start again at 1, so 0 is never issued and stays free for
// messages that belong to no switch request. A stored 0 gives 1, 7 gives 8, INT_MAX or a negative
// value gives 1.
int nextSequence(int stored)
{
    return stored >= INT_MAX || stored < 0 ? 1 : stored + 1;
}

} // namespace

// Records a numbered request under the lock, then shows the account itself when it is this
// process's own, or else asks the target's process. True for another account means only that the
// message went out; retrySwitchToAccount follows up whether the target acted on it.
bool MAManager::switchToAccount(MAAccountInfo account)
{
    if (!d->joined || account.pin.empty())
        return false;
    bool proceed = false;
    bool answer = false;
    int sequence = 0;
    d->lockedDo([&] {
        MASelectedAccount selected;
        if (!d->readSelectedAccount(selected))
            return;
        // Nothing to do with separate windows, or when the target is already shown and no request
        // waits. With a request pending the switch goes on, so that the new request replaces it.
        if (!selected.mergeWindow() || (selected.equalAccount(account.appID, account.pin) && !selected.hasSwitchRequest())) {
            answer = true;
            return;
        }
        // Only the process of the shown account knows the window's real placement, so it stores it
        // before giving the window away.
        if (d->isCurrent(selected))
            selected.setWindowRect(d->normalGeometry, d->windowState);
        sequence = nextSequence(selected.switchSequence);
        // Overwrites a pending request. The older number then matches nothing: its retries stop
        // and a late message for it is refused.
        selected.setSwitchRequest(account.appID, account.pin, sequence);
        proceed = d->writeSelectedAccount(selected);
    });
    // The answer is true only for the nothing-to-do case; a failed read or write comes out as
    // false.
    if (!proceed)
        return answer;
    if (d->isCurrent(account))
        return d->showCurrentAccount(sequence);
    if (d->postProcessMessage(account.className, account.title, 1, sequence)) {
        d->retrySwitchToAccount(account, sequence, MAManagerPrivate::kRetries);
        return true;
    }
    // Without this the request would stay pending although no process was told of it.
    d->cancelSwitchRequest(account, sequence);
    return false;
}

// Checks after a delay whether the target took the request, and sends the same number again if
// not. With 2 retries left it sends twice more, and the third check cancels.
void MAManagerPrivate::retrySwitchToAccount(const MAAccountInfo& account, int sequence, int retriesLeft)
{
    const int membership = memberships;
    // The job runs after this call has returned, so it holds copies of the account and the numbers
    // instead of references.
    scheduler(kRetryMs, [this, account, sequence, retriesLeft, membership] {
        // A group left since: its sequence numbers start again and could match a newer
        // switch to the same account, which this would cancel.
        if (membership != memberships || !joined)
            return;
        bool pending = false;
        lockedDo([&] {
            MASelectedAccount selected;
            // Another number means a newer switch has replaced this one; the chain ends and leaves
            // that request alone.
            if (!readSelectedAccount(selected) || selected.switchSequence != sequence)
                return;
            // The target has made itself the shown account and cleared the request: the switch is
            // done.
            if (selected.equalAccount(account.appID, account.pin) && !selected.hasSwitchRequest())
                return;
            pending = selected.matchesSwitchRequest(account.appID, account.pin, sequence);
        });
        if (!pending)
            return;
        if (retriesLeft <= 0) {
            LOG_ERROR("switch account timeout, " << LogMask::text(account.pin) << ", sequence " << sequence);
            cancelSwitchRequest(account, sequence);
            return;
        }
        LOG_WARN("retry switch account, " << LogMask::text(account.pin) << ", sequence " << sequence);
        if (postProcessMessage(account.className, account.title, 1, sequence))
            retrySwitchToAccount(account, sequence, retriesLeft - 1);
        else
            cancelSwitchRequest(account, sequence);
    });
}

// Withdraws the request only while it is still the stored one, so a late cancel cannot remove a
// newer switch.
void MAManagerPrivate::cancelSwitchRequest(const MAAccountInfo& account, int sequence)
{
    lockedDo([&] {
        MASelectedAccount selected;
        if (readSelectedAccount(selected) && selected.matchesSwitchRequest(account.appID, account.pin, sequence)) {
            selected.clearSwitchRequest();
            writeSelectedAccount(selected);
        }
    });
}

// Makes this process's account the shown one. A positive sequence must match the pending request;
// 0 takes the window without one. The shared records change in one locked step, and the messages
// go out after it from the copies read there.
bool MAManagerPrivate::showCurrentAccount(int sequence)
{
    current.unreadMark = 0;
    MASelectedAccount selected;
    std::list<MAAccountInfo> list;
    bool taken = false;
    lockedDo([&] {
        MASelectedAccount stored;
        if (!readSelectedAccount(stored))
            return;
        // If request 5 was replaced by 6, a message that still carries 5 ends here and the window
        // stays where it is.
        if (sequence > 0 && !stored.matchesSwitchRequest(current.appID, current.pin, sequence)) {
            LOG_WARN("ignore stale switch account, " << LogMask::text(current.pin) << ", sequence " << sequence);
            return;
        }
        selected = stored;
        selected.setAccount(current.appID, current.pin, current.className, current.title);
        selected.clearSwitchRequest();
        if (!writeSelectedAccount(selected) || !readAllAccount(list))
            return;
        // The list is written back only when a mark has to go; an account without an entry is no
        // error.
        MAAccountInfo* own = ownEntry(list);
        if (own && own->unreadMark != 0) {
            own->unreadMark = 0;
            writeAllAccount(list);
        }
        taken = true;
    });
    if (!taken)
        return false;
    LOG_DEBUG("switch to account, " << LogMask::text(current.title));
    // Takes over the state the shared window had under the account shown before.
    setWindowState(selected.windowState);
    if (selected.mergeWindow()) {
        for (const MAAccountInfo& account : list) {
            if (!isCurrent(account))
                postProcessMessage(account.className, account.title, 2, 0);
        }
    }
    postLocalMessage(1, selected, list);
    return true;
}

// The index is a place in the list sorted by idx, not an idx value itself, so gaps between the idx
// values do no harm.
bool MAManager::switchToAccountIndex(int index)
{
    if (!d->joined || index < -1)
        return false;
    std::list<MAAccountInfo> list;
    bool read = false;
    d->lockedDo([&] { read = d->readAllAccount(list); });
    if (!read || list.empty())
        return false;
    list.sort(MAAccountInfo::compareByIndex);
    const std::vector<MAAccountInfo> sorted(list.begin(), list.end());
    const int size = int(sorted.size());
    int position = index;
    if (index == -1) {
        // Stays -1 when the list has no entry for this account; the search below then simply
        // starts at 0.
        int own = -1;
        for (int i = 0; i < size; ++i) {
            if (d->isCurrent(sorted[i]))
                own = i;
        }
        const auto needsAttention = [&](int i) {
            return !d->isCurrent(sorted[i]) && (sorted[i].unread > 0 || sorted[i].unreadMark == 1);
        };
        // Looks behind the own place first, then from the front. With five accounts and the own
        // one at 2 the order is 3, 4, 0, 1.
        position = -1;
        for (int i = own + 1; i < size && position < 0; ++i) {
            if (needsAttention(i))
                position = i;
        }
        for (int i = 0; i < size && position < 0; ++i) {
            if (needsAttention(i))
                position = i;
        }
        // Nobody needs attention: take the next account, and after the last one the first. From
        // place 2 of three accounts this gives 0.
        if (position < 0)
            position = own >= 0 && own + 1 < size ? own + 1 : 0;
    }
    if (position >= size)
        return false;
    return switchToAccount(sorted[position]);
}

// Sequence 0 asks for no matching request, and a pending one is dropped on the way.
bool MAManager::switchToCurrentPin()
{
    d->showCurrentAccount(0);
    return true;
}

void MAManager::changeMergeMode(int mode, bool localEvent)
{
    LOG_DEBUG("change merge, " << mode);
    // Kept even outside a group; the shared record and the messages below need membership.
    d->mergeMode = mode;
    if (!d->joined)
        return;
    MASelectedAccount selected;
    std::list<MAAccountInfo> list;
    bool changed = false;
    d->lockedDo([&] {
        // A mode that is already stored ends here, so a process that repeats another's change
        // sends no second round of messages.
        if (!d->readSelectedAccount(selected) || selected.mode == mode)
            return;
        selected.mode = mode;
        selected.clearSwitchRequest();
        // The process that turns merging on becomes the shown account, and its placement becomes
        // the shared one.
        if (selected.mergeWindow()) {
            selected.setWindowRect(d->normalGeometry, d->windowState);
            selected.setAccount(d->current.appID, d->current.pin, d->current.className, d->current.title);
        }
        changed = d->writeSelectedAccount(selected);
        d->readAllAccount(list);
    });
    if (!changed)
        return;
    // Merging sends 2 to the others only; separating sends 1 to each account in the list, this one
    // included.
    for (const MAAccountInfo& account : list) {
        if (selected.mergeWindow() && !d->isCurrent(account))
            d->postProcessMessage(account.className, account.title, 2, 0);
        else if (!selected.mergeWindow())
            d->postProcessMessage(account.className, account.title, 1, 0);
    }
    if (localEvent)
        d->postLocalMessage(1, selected, list);
}

bool MAManager::popupMainWindow(bool show)
{
    MASelectedAccount selected;
    std::list<MAAccountInfo> list;
    bool read = false;
    d->lockedDo([&] {
        read = d->readSelectedAccount(selected);
        if (read)
            d->readAllAccount(list);
    });
    const bool ownSelected = selected.pin == d->current.pin;
    std::list<MAAccountInfo> none;
    if (show) {
        // With separate windows, or a shared one that is minimized or hidden, this process shows
        // its own account. Otherwise the account already shown comes up, through its own process
        // if it is another's.
        if (!selected.mergeWindow() || selected.windowState == 2 || selected.windowState == 4)
            d->showCurrentAccount(0);
        else if (ownSelected)
            d->postLocalMessage(1, selected, list);
        else
            d->postProcessMessage(selected.className, selected.title, 1, 0);
        return true;
    }
    // Without show, only a hidden window (4) is acted on. Separate windows go by this process's
    // own state, a merged one by the shared state.
    if (!selected.mergeWindow() && d->windowState == 4) {
        d->postLocalMessage(7, selected, none);
    } else if (selected.mergeWindow() && selected.windowState == 4) {
        if (ownSelected)
            d->postLocalMessage(7, selected, none);
        else
            d->postProcessMessage(selected.className, selected.title, 7, 0);
    }
    return true;
}

void MAManager::switchedHide()
{
    LOG_INFO("MAManager::switchedHide" << " enter");
    d->setWindowState(4);
    if (!d->joined)
        return;
    d->postToSelected(6);
    LOG_INFO("MAManager::switchedHide" << " leave");
}

void MAManager::switchShowState()
{
    LOG_INFO("MAManager::switchShowState" << " enter");
    if (!d->joined)
        return;
    d->postToSelected(8);
    LOG_INFO("MAManager::switchShowState" << " leave");
}

void MAManager::windowStateChanged(int state, QRect& rect)
{
    if (!d->joined)
        return;
    // Runs before the comparison because a moved window keeps its state but still has to be
    // stored. When neither changed, the lock and the write are spared.
    const bool newGeometry = d->updateWindowSize(state, rect);
    if (state == d->windowState && !newGeometry)
        return;
    d->setWindowState(state);
    LOG_DEBUG(LogMask::text(d->current.pin)
              << ", states " << state << ", w, " << d->normalGeometry.width() << ", h, " << d->normalGeometry.height());
    d->lockedDo([&] {
        MASelectedAccount selected;
        // A process whose account is not shown must not overwrite the shared placement with that
        // of its own window.
        if (d->readSelectedAccount(selected) && d->isCurrent(selected)) {
            selected.setWindowRect(d->normalGeometry, d->windowState);
            d->writeSelectedAccount(selected);
        }
    });
}

// True only when the normal geometry changed. A rectangle reported as normal counts only if it is
// smaller than the last maximized size in width or height: after a maximum of 1920x1040, 1920x1040
// is ignored and 1200x1040 taken. This keeps the size to restore to from being replaced by the
// maximized one.
bool MAManagerPrivate::updateWindowSize(int state, const QRect& rect)
{
    if (rect.isNull())
        return false;
    if (state == 3) {
        maximumSize = rect.size();
    } else if (state == 1 && (!maximumSize.isValid() || rect.width() < maximumSize.width()
                              || rect.height() < maximumSize.height())) {
        if (rect == normalGeometry)
            return false;
        normalGeometry = rect;
        return true;
    }
    LOG_DEBUG(LogMask::text(current.pin)
              << ", window max w, " << maximumSize.width() << ", h, " << maximumSize.height());
    return false;
}

void MAManagerPrivate::setWindowState(int state)
{
    LOG_DEBUG(LogMask::text(current.pin) << ", window state, " << state);
    windowState = state;
}

// False only when the merged window is known to show another account; outside a group or without a
// readable record the account counts as selected.
bool MAManager::isSelectedAccount()
{
    if (!d->joined)
        return true;
    MASelectedAccount selected;
    if (selectedAccount(selected) && selected.mergeWindow())
        return d->isCurrent(selected);
    return true;
}

bool MAManager::checkWindowVisible()
{
    if (!d->joined)
        return false;
    MASelectedAccount selected;
    if (!d->readSelectedLocked(selected) || !selected.mergeWindow() || selected.windowState == 4)
        return false;
    // The record alone does not prove that another account's window exists, so its process must
    // also answer on its socket.
    return d->isCurrent(selected) || MAMailbox::reachable(QString::fromStdString(selected.className));
}
