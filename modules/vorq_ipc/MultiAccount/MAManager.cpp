/*
 * Joins this process to the group of account processes that share one block, and keeps the
 * selection, the list and the window events in step between them. A change is written to the block
 * under its lock, then a small numbered message goes to a peer's socket; the receiver reads the
 * block again and tells its observer. initManager has to succeed first: until joined is set, block
 * reads and writes fail and posts are refused. Entries of dead peers are dropped by a deferred
 * pass, and quitCurrentAccount takes this process out, also when the application object is
 * destroyed.
 */
#include "MAManager.h"

#include "vorq_ipc/inner/MAManagerPrivate.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/OSUtils.h"
#include "vorq_base/SharedMemGuard.h"
#include "vorq_core/WaiterService.h"
#include "vorq_base/LogMask.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Lets the exit routine find the manager without calling Instance(), which would create one, and
// without keeping it alive.
std::weak_ptr<MAManager>& liveInstance()
{
    static std::weak_ptr<MAManager> instance;
    return instance;
}

// A process that no longer exists (another user's live process answers EPERM).
bool processGone(long long pid)
{
    // Signal 0 only asks whether the process exists. The pid > 0 test matters: kill() takes zero
    // and negative ids as process groups. A process that has ended but was not reaped still counts
    // as existing here.
    return pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

std::string cappedTitle(const std::string& title)
{
    // title[size] is the first byte cut off. If a three-byte character starts one byte before the
    // cap, that byte is a continuation byte, so size steps back once to the lead byte and the
    // whole character is left out. A title within the cap skips the loop.
    std::size_t size = std::min(title.size(), MAManagerPrivate::kMaxTitleBytes);
    // Never end inside a UTF-8 sequence.
    while (size > 0 && size < title.size() && (static_cast<unsigned char>(title[size]) & 0xC0) == 0x80)
        --size;
    return title.substr(0, size);
}

} // namespace

std::shared_ptr<MAManager> MAManager::Instance()
{
    static std::shared_ptr<MAManager> instance;
    static std::once_flag once;
    // The exit routine is registered together with the creation, so it is added once however many
    // threads ask for the instance.
    std::call_once(once, [] {
        instance.reset(new MAManager);
        liveInstance() = instance;
        qAddPostRoutine(MAManagerPrivate::releaseAtExit);
    });
    return instance;
}

MAManager::MAManager() : d(new MAManagerPrivate(this)) {}

MAManager::~MAManager()
{
    d->block.detach();
}

// The handler passes messageId itself, so whatever comes through the mailbox meets the id check in
// handleNativeEvent.
MAManagerPrivate::MAManagerPrivate(MAManager* owner)
    : q(owner)
    , mailbox([this](long code, long value) { q->handleNativeEvent(messageId, code, value); })
    , scheduler([](int delayMs, std::function<void()> job) {
        // With the application object as context, a job still waiting when that object is
        // destroyed does not run.
        QTimer::singleShot(delayMs, QCoreApplication::instance(), std::move(job));
    })
{
}

void MAManager::setScheduler(Scheduler scheduler)
{
    d->scheduler = std::move(scheduler);
}

// The pointer leads into the caller's list and is valid only while that entry stays in it; null
// when this account has no entry.
MAAccountInfo* MAManagerPrivate::ownEntry(std::list<MAAccountInfo>& list) const
{
    auto own = std::find_if(list.begin(), list.end(), [this](const MAAccountInfo& a) { return isCurrent(a); });
    return own == list.end() ? nullptr : &*own;
}

// The lock lasts exactly as long as the work. Callers here carry results out through captured
// variables and post to peers after it returns, so no peer is woken to a block this process still
// holds.
void MAManagerPrivate::lockedDo(const std::function<void()>& work)
{
    SharedMemGuard guard(block.memory());
    work();
}

bool MAManagerPrivate::readSelectedAccount(MASelectedAccount& selected)
{
    // Attached is not enough: createShareMemory attaches the block before the process joins, and
    // until then nothing may be read through here.
    return joined && block.isAttached() && block.readSelectedAccount(selected);
}

bool MAManagerPrivate::readSelectedLocked(MASelectedAccount& selected)
{
    bool read = false;
    lockedDo([&] { read = readSelectedAccount(selected); });
    return read;
}

// When this process is itself the selected one, postProcessMessage refuses the post, so nothing is
// sent.
void MAManagerPrivate::postToSelected(unsigned long long wParam)
{
    MASelectedAccount selected;
    if (readSelectedLocked(selected))
        postProcessMessage(selected.className, selected.title, wParam, 0);
}

bool MAManagerPrivate::writeSelectedAccount(const MASelectedAccount& selected)
{
    return joined && block.isAttached() && block.writeSelectedAccount(selected);
}

bool MAManagerPrivate::readAllAccount(std::list<MAAccountInfo>& list)
{
    return joined && block.isAttached() && block.readAllAccount(list);
}

bool MAManagerPrivate::writeAllAccount(const std::list<MAAccountInfo>& list)
{
    return joined && block.isAttached() && block.writeAllAccount(list);
}

// Saves this account's unread count and mark, and returns the selection and list as they then
// stand. True means the selection was read, not that the write succeeded.
bool MAManagerPrivate::storeUnread(MASelectedAccount& selected, std::list<MAAccountInfo>& list)
{
    bool read = false;
    lockedDo([&] {
        if (!readSelectedAccount(selected))
            return;
        read = true;
        // The selected account carries no unread mark. Clearing it in current, not just in the
        // entry, lets changeCurrentUnreadMark see afterwards that there is nothing to announce.
        if (isCurrent(selected))
            current.unreadMark = 0;
        readAllAccount(list);
        if (MAAccountInfo* own = ownEntry(list)) {
            own->unread = current.unread;
            own->unreadMark = current.unreadMark;
        }
        writeAllAccount(list);
    });
    return read;
}

// Runs the read, change and write of both areas under one lock, so that no peer's update made in
// between is lost. An area is written back only when its change function is given; both out
// parameters hold the state after the change, or stay untouched when not joined.
void MAManagerPrivate::modifyShareMemory(MASelectedAccount& selected, std::list<MAAccountInfo>& list,
                                         const std::function<void(MASelectedAccount&)>& changeSelected,
                                         const std::function<void(std::list<MAAccountInfo>&)>& changeList)
{
    if (!joined)
        return;
    lockedDo([&] {
        if (!readSelectedAccount(selected))
            return;
        if (changeSelected) {
            changeSelected(selected);
            writeSelectedAccount(selected);
        }
        readAllAccount(list);
        if (changeList) {
            changeList(list);
            writeAllAccount(list);
        }
    });
}

// The result speaks only of the message registration. Whether the block is attached has to be
// asked separately, as initManager does.
bool MAManager::createShareMemory()
{
    const bool registered = d->registerWindowMessage(QCoreApplication::applicationName() + QStringLiteral("_WM"));
    // The group is the one of the application's name now: a block attached under another
    // name before (the host channel attaches one at its start) is let go while not joined.
    const QString key = MABlock::blockKey();
    // A joined process keeps its block even when the key has changed; moving would leave its entry
    // behind in the old group.
    if (d->block.isAttached() && d->blockKey != key && !d->joined)
        d->block.detach();
    if (!d->block.isAttached() && d->block.attach(key))
        d->blockKey = key;
    return registered;
}

bool MAManagerPrivate::registerWindowMessage(const QString& name)
{
    if (name.isEmpty())
        return false;
    // The first registration stands: a later call with another name keeps the id that was made
    // first.
    if (messageId != 0)
        return true;
    if (!mailbox.listen()) {
        LOG_ERROR("register message failed");
        return false;
    }
    // The id never leaves the process: a message arrives through this process's socket.
    const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1);
    // Fourteen bits of the digest are set on top of 0xC000, giving 0xC000 to 0xFFFF. Digest bytes
    // AB CD give 0x2BCD after the mask and 0xEBCD as the id. It can never be 0, which therefore
    // stands for not registered.
    messageId = 0xC000u | ((static_cast<unsigned char>(digest[0]) << 8 | static_cast<unsigned char>(digest[1])) & 0x3FFFu);
    OSUtils::changeWindowMessageFilter(messageId, 1);
    return true;
}

// Can run again after uninitManager: the mailbox still listens and messageId is kept, so only the
// block is attached anew.
bool MAManager::initManager(const std::string& appID, const std::string& pin, const std::string& className,
                            const std::string& title, int skin)
{
    if (!appID.empty() && !pin.empty())
        LOG_DEBUG("init ma manager, pin " << LogMask::text(appID) << "," << LogMask::text(pin) << "," << className
                                          << "," << LogMask::text(title));
    else
        LOG_WARN("init ma error, pin:" << LogMask::text(pin));
    d->current.setAccount(appID, pin, className, cappedTitle(title), skin, 0);
    d->current.pid = ::getpid();
    std::string reason;
    MASelectedAccount selected;
    if (!createShareMemory() || !d->block.isAttached()) {
        reason = " create share memory failed";
    } else {
        // The className given by the caller is replaced with the socket's path, which peers use as
        // the address for their posts.
        d->current.className = d->mailbox.path().toStdString();
        d->block.allocateBuffer();
        // Set before the account is added because addCurrentAccount reads and writes through
        // functions that refuse while not joined; taken back if adding fails.
        d->joined = true;
        d->lockedDo([&] {
            if (!d->addCurrentAccount(selected)) {
                d->joined = false;
                reason = " add current account failed";
            }
        });
        // addCurrentAccount filled in selected. If the group already runs in another mode than
        // this process wants, the mode is changed now, after the lock has been released.
        if (d->joined && d->mergeMode != selected.mode)
            changeMergeMode(d->mergeMode, false);
    }
    if (d->joined)
        LOG_DEBUG("multi account init success, " << LogMask::text(d->current.title) << ", mid " << d->messageId);
    else
        LOG_ERROR(LogMask::text(pin) << " " << reason);
    return d->joined;
}

// Works on the list it is given and writes nothing to the block. This account's own entry always
// stays, and endedPid covers a process known to have ended that processGone still finds.
bool MAManagerPrivate::dropDeadAccounts(std::list<MAAccountInfo>& list)
{
    const std::size_t before = list.size();
    list.remove_if([this](const MAAccountInfo& account) {
        if (isCurrent(account) || (account.pid != endedPid && !processGone(account.pid)))
            return false;
        LOG_WARN("account process gone, " << LogMask::text(account.pin) << ", pid " << account.pid);
        return true;
    });
    return list.size() != before;
}

// Runs under the block's lock. The list is written before the selection, so a failed list write
// cannot leave the selection naming an account that was never listed.
bool MAManagerPrivate::addCurrentAccount(MASelectedAccount& selected)
{
    std::list<MAAccountInfo> list;
    readAllAccount(list);
    dropDeadAccounts(list);
    bool found = false;
    int position = 0;
    for (MAAccountInfo& account : list) {
        // Closes the gaps left by dropped entries: the remaining ones are numbered from 0 in their
        // present order.
        account.idx = position++;
        if (!isCurrent(account))
            continue;
        // An entry of a process of this account that ended without leaving names that
        // process and its socket: the others would prune it and post into nothing.
        account.className = current.className;
        account.pid = current.pid;
        account.title = current.title;
        account.unread = current.unread;
        account.unreadMark = current.unreadMark;
        account.skin = current.skin;
        found = true;
    }
    if (!found) {
        // Larger than every number given above: with two entries at 0 and 1 the new one gets 3 and
        // sorts last.
        current.idx = int(list.size()) + 1;
        list.push_back(current);
    }
    if (!list.empty() && !writeAllAccount(list))
        return false;
    if (!readSelectedAccount(selected))
        return false;
    const bool selectionLive = std::any_of(list.begin(), list.end(), [&](const MAAccountInfo& account) {
        return selected.equalAccount(account.appID, account.pin);
    });
    // No account selected yet, or the selected one's process is gone: this one takes over.
    if (selected.pin.empty() || !selectionLive) {
        selected.setAccount(current.appID, current.pin, current.className, current.title);
        selected.clearSwitchRequest();
        selected.mode = mergeMode;
        return writeSelectedAccount(selected);
    }
    return true;
}

bool MAManager::isInit() const
{
    return d->joined;
}

std::string MAManager::currentPin() const
{
    return d->current.pin;
}

void MAManager::addObserver(MAObserver* observer)
{
    // The observer is owned from here on. Resetting the pointer to the object it already holds
    // would delete that object, so adding the same one again does nothing.
    if (d->observer.get() != observer)
        d->observer.reset(observer);
}

void MAManager::removeObserver()
{
    d->observer.reset();
}

void MAManager::removeObserver(const MAObserver* observer)
{
    // An observer that was already replaced cannot remove its successor by a late call.
    if (observer && d->observer.get() == observer)
        d->observer.reset();
}

// True means the message was sent, not that the peer acted on it. A post to this process's own
// path is refused without a log entry or a prune, and callers that walk the whole list rely on
// that.
bool MAManagerPrivate::postProcessMessage(const std::string& className, const std::string& title,
                                          unsigned long long wParam, long long lParam)
{
    // Every workbench window has the program's title: a process is its socket.
    if (!joined || className.empty() || className == current.className)
        return false;
    LOG_DEBUG("post process message, " << LogMask::text(title) << ", param" << wParam);
    int error = 0;
    if (MAMailbox::post(QString::fromStdString(className), long(wParam), long(lParam), error))
        return true;
    if (error == ENOENT || error == ECONNREFUSED)
        LOG_ERROR("not find window, " << LogMask::text(title));
    else
        LOG_ERROR("post process message failed, " << error);
    // Any failure asks for a prune, even that of a peer which is only busy; the pass itself drops
    // an entry only when its process is gone.
    schedulePrune();
    return false;
}

void MAManagerPrivate::schedulePrune()
{
    if (prunePending)
        return;
    // Several failed posts in a row, such as a broadcast to three dead peers, lead to a single
    // pass.
    prunePending = true;
    // Later, on its own: a post that fails inside an operation never recurses into it.
    QTimer::singleShot(0, &mailbox, [this] {
        // Cleared before the pass, so that a post failing inside it can schedule the next one.
        prunePending = false;
        pruneDeadAccounts();
    });
}

// Reads the list afresh under the lock instead of using what the caller saw, since peers may have
// joined or left by the time the timer fires.
void MAManagerPrivate::pruneDeadAccounts()
{
    if (!joined)
        return;
    MASelectedAccount selected;
    std::list<MAAccountInfo> list;
    bool pruned = false;
    bool selectionGone = false;
    lockedDo([&] {
        // dropDeadAccounts comes last in the chain: when it drops nothing, the block is not
        // written and nobody is told.
        if (!readSelectedAccount(selected) || !readAllAccount(list) || !dropDeadAccounts(list))
            return;
        pruned = writeAllAccount(list);
        selectionGone = std::none_of(list.begin(), list.end(), [&](const MAAccountInfo& account) {
            return selected.equalAccount(account.appID, account.pin);
        });
    });
    // Forgotten after one pass whatever its result, because the system may give the same id to a
    // new process.
    endedPid = 0;
    if (!pruned)
        return;
    // The shown window was the gone process's: this account's window takes its place.
    if (selected.mergeWindow() && selectionGone) {
        showCurrentAccount(0);
        return;
    }
    // The process with the shown window draws the list, so it is told to read it again; this
    // process's own observer hears of it just below.
    if (selected.mergeWindow() && !isCurrent(selected))
        postProcessMessage(selected.className, selected.title, 3, 0);
    postLocalMessage(3, selected, list);
}

// Notices the end of the selected account's process without a post having to fail first. One
// process is watched at a time, and a repeated call for the same pid keeps the present watch.
void MAManagerPrivate::watchSelectedProcess(const MASelectedAccount& selected, const std::list<MAAccountInfo>& list)
{
    auto shown = std::find_if(list.begin(), list.end(), [&](const MAAccountInfo& account) {
        return selected.equalAccount(account.appID, account.pin);
    });
    if (shown == list.end() || shown->pid <= 0 || shown->pid == watchedPid)
        return;
    stopWatchingSelected();
    // The system library of Debian 12 declares pidfd_open without C linkage.
    const int fd = int(::syscall(SYS_pidfd_open, pid_t(shown->pid), 0));
    // Without a descriptor the group still works; a dead process is then noticed by a failed post
    // or by liveAccounts.
    if (fd < 0) {
        LOG_WARN("cannot watch the shown account's process, " << LogMask::text(shown->pin) << ", error " << errno);
        return;
    }
    watchedPid = shown->pid;
    // A process descriptor becomes readable when its process ends, so the notifier's read signal
    // is the notice of that end.
    selectedWatch = new QSocketNotifier(fd, QSocketNotifier::Read, &mailbox);
    QObject::connect(selectedWatch, &QSocketNotifier::activated, &mailbox, [this] {
        LOG_WARN("the shown account's process ended, pid " << watchedPid);
        // Its parent may not have reaped it yet, when it still counts as running.
        endedPid = watchedPid;
        stopWatchingSelected();
        schedulePrune();
    });
}

void MAManagerPrivate::stopWatchingSelected()
{
    watchedPid = 0;
    if (!selectedWatch)
        return;
    // Disabled before the descriptor is closed, so the event loop does not go on polling a number
    // that may soon belong to another file. The notifier does not own the descriptor, hence the
    // explicit close.
    selectedWatch->setEnabled(false);
    ::close(int(selectedWatch->socket()));
    // It may be the one whose signal runs now.
    selectedWatch->deleteLater();
    selectedWatch = nullptr;
}

// Tells this process's observer, in the terms of its own window. With mode 0 it sees a selection
// and a list holding just this account, whatever the block says.
void MAManagerPrivate::postLocalMessage(int code, MASelectedAccount& selected, std::list<MAAccountInfo>& list)
{
    // Done before the observer check, so the shared window's state and geometry are taken over
    // even when nobody listens. An empty size leaves the old values.
    if (code == 1 && selected.w > 0 && selected.h > 0) {
        setWindowState(selected.windowState);
        normalGeometry = QRect(selected.x, selected.y, selected.w, selected.h);
    }
    if (!observer || !observer->accountEventCallback)
        return;
    // A copy: the observer may be replaced while it is told.
    auto callback = observer->accountEventCallback;
    if (selected.mode != 0) {
        callback(code, selected, list);
        return;
    }
    // The change is made on a copy; the caller's selection keeps the account that is really
    // selected.
    MASelectedAccount own = selected;
    own.setAccount(current.appID, current.pin, current.className, current.title);
    std::list<MAAccountInfo> onlyThis {current};
    callback(code, own, onlyThis);
}

// wParam is the message code and lParam its one value. Account data is not sent along but read
// from the block on arrival, so a late message shows the present state. Unknown codes are logged
// and still count as handled.
bool MAManager::handleNativeEvent(unsigned int message, long wParam, long lParam)
{
    // messageId is 0 until registration, so without the first test a message 0 would match it.
    if (message == 0 || message != d->messageId)
        return false;
    LOG_DEBUG("handle Native Event " << wParam << ", " << lParam);
    MASelectedAccount selected;
    std::list<MAAccountInfo> list;
    std::list<MAAccountInfo> none;
    bool selectedRead = false;
    bool listRead = false;
    const auto read = [&](bool withList) {
        d->lockedDo([&] {
            selectedRead = d->readSelectedAccount(selected);
            // selected and list are read under one lock and so belong together; the list is
            // skipped when the selection could not be read.
            if (selectedRead && withList)
                listRead = d->readAllAccount(list);
        });
    };
    switch (wParam) {
    case 1:
        d->showCurrentAccount(int(lParam));
        break;
    // Another account is selected. Its process is watched from now on even when windowState is 4,
    // which only keeps the observer from being told.
    case 2:
        read(true);
        if (selectedRead && selected.mergeWindow() && !d->isCurrent(selected)) {
            d->watchSelectedProcess(selected, list);
            if (d->windowState != 4)
                d->postLocalMessage(2, selected, none);
        }
        break;
    case 3:
    case 4:
        read(true);
        if (selectedRead && selected.mergeWindow()) {
            d->postLocalMessage(3, selected, list);
            // Code 4 with value 1 is what changeCurrentUnread sends when a count rose. The
            // observer gets the refreshed list first and then the separate event.
            if (wParam == 4 && lParam == 1)
                d->postLocalMessage(4, selected, list);
        }
        break;
    case 5:
        // Sent by switchLoginState. The callback is copied because it may replace the observer
        // that holds it.
        if (d->observer && d->observer->loginStateCallback) {
            auto callback = d->observer->loginStateCallback;
            callback(int(lParam));
        }
        break;
    case 6:
    case 8:
        read(true);
        // Only the process whose account is selected acts on these; in any other they end here
        // without a word.
        if (selectedRead && listRead && selected.mergeWindow() && d->isCurrent(selected))
            d->postLocalMessage(int(wParam), selected, list);
        break;
    case 7:
        read(false);
        if (selectedRead && selected.mergeWindow() && d->isCurrent(selected))
            d->postLocalMessage(7, selected, none);
        break;
    case 9:
    case 10:
        // Both codes share one callback, which is given the code to tell them apart.
        if (d->observer && d->observer->settingSyncCallback) {
            auto callback = d->observer->settingSyncCallback;
            callback(int(wParam), int(lParam));
        }
        break;
    default:
        LOG_WARN("unprocessed cross process messages " << wParam << ", " << lParam);
        break;
    }
    return true;
}

// A rising count, say 2 to 5, sets the mark and sends value 1; a falling one, 5 to 0, leaves the
// mark alone and sends 0.
void MAManager::changeCurrentUnread(int count)
{
    if (count == d->current.unread)
        return;
    const bool rose = count > d->current.unread;
    if (rose)
        d->current.unreadMark = 1;
    d->current.unread = count;
    MASelectedAccount selected;
    std::list<MAAccountInfo> list;
    if (!d->storeUnread(selected, list))
        return;
    if (selected.mergeWindow())
        d->postProcessMessage(selected.className, selected.title, 4, rose ? 1 : 0);
    // In a merged window another process does the showing and was told by the post. Otherwise this
    // one shows its own count, and the post above, if made, was refused as addressed to itself.
    if (!selected.mergeWindow() || d->isCurrent(selected))
        d->postLocalMessage(3, selected, list);
}

void MAManager::changeCurrentUnreadMark(int mark)
{
    if (mark == d->current.unreadMark)
        return;
    d->current.unreadMark = mark;
    MASelectedAccount selected;
    std::list<MAAccountInfo> list;
    // The mark is tested again after storing: if this account is selected, storeUnread has set it
    // back to 0 and no event is sent.
    if (d->storeUnread(selected, list) && selected.mergeWindow() && d->current.unreadMark == 1)
        d->postProcessMessage(selected.className, selected.title, 4, 1);
}

void MAManager::changeCurrentSkin(int skin)
{
    if (skin == d->current.skin)
        return;
    d->current.skin = skin;
    MASelectedAccount selected;
    std::list<MAAccountInfo> list;
    d->modifyShareMemory(selected, list, nullptr, [&](std::list<MAAccountInfo>& accounts) {
        if (MAAccountInfo* own = d->ownEntry(accounts))
            own->skin = skin;
    });
    // selected is filled only when joined, so joined is tested before its contents are used.
    if (d->joined && selected.mergeWindow())
        d->postProcessMessage(selected.className, selected.title, 3, 0);
    d->postLocalMessage(3, selected, list);
}

void MAManager::changeLoginState(int state, const std::string& aid)
{
    // A new login of the same state still brings a new aid.
    if (state == d->current.loginState && aid == d->current.aid)
        return;
    d->current.loginState = state;
    d->current.aid = aid;
    MASelectedAccount selected;
    std::list<MAAccountInfo> list;
    // The entry is changed inside the lock, and the post below follows once it is released, so the
    // receiver finds the new state and aid.
    d->modifyShareMemory(selected, list, nullptr, [&](std::list<MAAccountInfo>& accounts) {
        if (MAAccountInfo* own = d->ownEntry(accounts)) {
            own->loginState = state;
            own->aid = aid;
        }
    });
    if (d->joined && selected.mergeWindow())
        d->postProcessMessage(selected.className, selected.title, 3, 0);
    d->postLocalMessage(3, selected, list);
}

// Sends code 5 to the other processes; this one's own entry is passed over by postProcessMessage.
// The result tells whether the list was read, not whether anyone was reached.
bool MAManager::switchLoginState(int state)
{
    std::list<MAAccountInfo> list;
    bool read = false;
    d->lockedDo([&] { read = d->readAllAccount(list); });
    for (const MAAccountInfo& account : list)
        d->postProcessMessage(account.className, account.title, 5, state);
    return read;
}

void MAManager::broadcastOtherAccounts(long code, long value, std::function<void(int, Json::Value&)> callback)
{
    // The list is taken as stored, without a check for dead processes, so an account whose process
    // is gone appears among the failed ones.
    std::list<MAAccountInfo> list;
    d->lockedDo([&] { d->readAllAccount(list); });
    int succeeded = 0;
    Json::Value failed(Json::arrayValue);
    for (const MAAccountInfo& account : list) {
        if (d->isCurrent(account))
            continue;
        if (d->postProcessMessage(account.className, account.title, static_cast<unsigned long long>(code), value)) {
            ++succeeded;
            continue;
        }
        Json::Value entry(Json::objectValue);
        JSONUtils::put("appId", account.appID, entry);
        JSONUtils::put("pin", account.pin, entry);
        failed.append(entry);
    }
    // 1 when nothing failed, which includes having no other account; 2 when some failed; 3 when
    // all did. With two others, one failure gives 2 and two give 3.
    const int result = failed.empty() ? 1 : (succeeded == 0 ? 3 : 2);
    if (callback)
        callback(result, failed);
}

void MAManager::loginAccounts(Json::Value& out)
{
    const std::list<MAAccountInfo> list = d->liveAccounts();
    // An array passed in is added to, so its earlier entries stay; any other value is replaced by
    // a new array.
    if (!out.isArray())
        out = Json::Value(Json::arrayValue);
    for (const MAAccountInfo& account : list) {
        if (d->isCurrent(account))
            continue;
        Json::Value entry(Json::objectValue);
        entry["appId"] = account.appID;
        entry["pin"] = account.pin;
        entry["aid"] = account.aid;
        entry["clientType"] = "pc";
        out.append(entry);
    }
}

bool MAManager::applyOfflineSyncToOthers(WaiterService& waiter, bool isOpen,
                                         std::function<void(int code, const Json::Value& failures)> callback)
{
    Json::Value accounts(Json::arrayValue);
    loginAccounts(accounts);
    // With no other account the service is not asked and the callback is not called; false is the
    // only answer.
    if (accounts.empty())
        return false;
    waiter.settingOfflineSync(isOpen, accounts, std::move(callback));
    return true;
}

// Counts this account too, unlike loginAccounts; 0 while not joined, as the list cannot be read
// then.
int MAManager::loginAccountCount()
{
    return int(d->liveAccounts().size());
}

std::list<MAAccountInfo> MAManagerPrivate::liveAccounts()
{
    // Dead entries leave only this copy. The block is corrected later by pruneDeadAccounts, which
    // reads it again under the lock.
    std::list<MAAccountInfo> list;
    lockedDo([&] { readAllAccount(list); });
    // A process killed without leaving is logged in no more; its entry goes later, with
    // the merged window taken over when it was the shown one.
    if (dropDeadAccounts(list))
        schedulePrune();
    return list;
}

bool MAManager::selectedAccount(MASelectedAccount& selected)
{
    bool read = false;
    d->lockedDo([&] {
        read = d->readSelectedAccount(selected);
        LOG_DEBUG("SelectedAccount " << LogMask::text(selected.pin) << ", w, " << selected.w << ", h, " << selected.h);
    });
    return read;
}

bool MAManager::sortAllAccount(const std::map<std::string, int>& order)
{
    if (!d->joined)
        return false;
    d->lockedDo([&] {
        std::list<MAAccountInfo> list;
        d->readAllAccount(list);
        // Accounts whose pin is not in the order follow the named ones. With a at 1 and b at 0,
        // the list a, c, b, d is numbered 1, 2, 0, 3 and becomes b, a, c, d. This needs the given
        // positions to be below order.size().
        int next = int(order.size());
        for (MAAccountInfo& account : list) {
            const auto position = order.find(account.pin);
            account.idx = position != order.end() ? position->second : next++;
        }
        if (!list.empty()) {
            list.sort(MAAccountInfo::compareByIndex); // std::list::sort is stable
            d->writeAllAccount(list);
        }
    });
    return true;
}

// Takes this account out of the block, hands the merged window on if it was the selected one, then
// leaves the group. -1 when not joined or when the selection cannot be read; in the latter case
// the process stays joined.
int MAManager::quitCurrentAccount()
{
    if (!d->joined)
        return -1;
    MASelectedAccount selected;
    std::list<MAAccountInfo> list;
    MAAccountInfo candidate;
    bool read = false;
    d->lockedDo([&] {
        if (!d->readSelectedAccount(selected))
            return;
        read = true;
        d->readAllAccount(list);
        bool haveCandidate = false;
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (!d->isCurrent(*it)) {
                // The candidate ends up as the entry just before this account, or the one after it
                // when this account is first: leaving A, B, C as B picks A, leaving as A picks B.
                candidate = *it;
                haveCandidate = true;
                continue;
            }
            it = list.erase(it);
            if (!haveCandidate && it != list.end())
                candidate = *it;
            // erase() already returned the next position, possibly the end; going round the loop
            // once more would step past it.
            break;
        }
        d->writeAllAccount(list);
    });
    if (!read)
        return -1;
    if (selected.mergeWindow() && !list.empty()) {
        if (d->isCurrent(selected))
            switchToAccount(candidate);
        else
            d->postProcessMessage(selected.className, selected.title, 3, 0);
    }
    // Comes last: posts are refused and the block is unreadable once the process has left.
    d->uninitManager();
    return 1;
}

void MAManagerPrivate::releaseAtExit()
{
    // The lock yields nothing when the manager is already gone. Leaving comes before closing the
    // mailbox, which also happens when the process never joined and removes the socket file.
    if (auto manager = liveInstance().lock()) {
        manager->quitCurrentAccount();
        manager->d->mailbox.close();
    }
}

// The mailbox stays open, so messages can still arrive after this; block reads then fail and the
// events that depend on them are dropped.
void MAManagerPrivate::uninitManager()
{
    ++memberships;
    stopWatchingSelected();
    block.detach();
    joined = false;
    block.releaseBuffer();
}
