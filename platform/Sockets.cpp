/*
 * Implements the Winsock-style calls of Sockets.h on Linux system calls: each wrapper runs the
 * system call, turns a failing errno into a WSA number kept per thread for WSAGetLastError, and
 * reports to the notifier (SocketWatch.h) what it saw, such as a drained recv, a blocked send, a
 * started connect or a closing socket, so that WSAAsyncSelect can re-enable its notices. New
 * descriptors are kept above 0, 1 and 2 and out of the descriptor reserve. Host names go through
 * one replaceable resolver guarded by a mutex, else through getaddrinfo. A loopback-only switch
 * set by tests limits both lookups and connects.
 */
#include "platform/Sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>

#include "platform/DescriptorLimit.h"
#include "platform/SocketCloser.h"
#include "platform/SocketWatch.h"

namespace platform {

namespace {

// A socket must never be descriptor 0 (the engine treats 0 as "no
// socket"), so the standard descriptors are kept open from the moment this
// library is loaded.
const bool kStandardDescriptorsKept = [] {
    // F_GETFD fails with EBADF only on a closed descriptor; open returns the lowest free number,
    // so it normally lands on fd itself, and dup2 covers the case where it does not.
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = ::open("/dev/null", O_RDWR);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
    return true;
}();

// Per thread, as Winsock keeps it: a failure on one thread never changes what another thread's
// WSAGetLastError reads.
thread_local int tlsLastError = 0;

int Fail(int wsaError) {
    tlsLastError = wsaError;
    return SOCKET_ERROR;
}

int FailErrno() {
    return Fail(WSAErrorFromErrno(errno));
}

// Moves a new descriptor above the standard ones should they have been
// closed since load.
SOCKET AboveStandard(SOCKET s) {
    // Only 0 to 2 are moved, and only when a standard descriptor was closed after load.
    // F_DUPFD_CLOEXEC takes the lowest free number from 3 up, e.g. 1 becomes 5 and 1 is closed; if
    // the duplicate fails, -1 comes back and the caller treats it as a failure.
    if (s < 0 || s > 2) return s;
    const int moved = ::fcntl(s, F_DUPFD_CLOEXEC, 3);
    ::close(s);
    return moved;
}

// False also when getsockopt fails, so bind then sets no option.
bool IsStream(SOCKET s) {
    int type = 0;
    socklen_t length = sizeof type;
    return ::getsockopt(s, SOL_SOCKET, SO_TYPE, &type, &length) == 0 && type == SOCK_STREAM;
}

// True for anything that is not a full IPv4 address; false only for an IPv4 address with port 0,
// which bind leaves without SO_REUSEADDR.
bool NamesPort(const sockaddr* address, int length) {
    if (!address || length < static_cast<int>(sizeof(sockaddr_in)) || address->sa_family != AF_INET) return true;
    return reinterpret_cast<const sockaddr_in*>(address)->sin_port != 0;
}

bool IsTimeOption(int level, int name) {
    return level == SOL_SOCKET && (name == SO_RCVTIMEO || name == SO_SNDTIMEO);
}

struct ResolverSlot {
    std::mutex mutex;
    HostResolver resolver;
};

// Created on first use and never deleted, so it is never destroyed while a late caller may still
// use it.
ResolverSlot& resolverSlot() {
    static ResolverSlot* slot = new ResolverSlot;
    return *slot;
}

// Set by RestrictToLoopback and never cleared; read by SystemResolve and connect.
std::atomic<bool> gLoopbackOnly{false};

bool IsLoopbackAddress(std::uint32_t networkOrder) { return (ntohl(networkOrder) >> 24) == 127; }

int SystemResolve(const std::string& name, std::vector<std::uint32_t>& addresses) {
    if (gLoopbackOnly.load()) {
        in_addr dotted{};
        if (::inet_pton(AF_INET, name.c_str(), &dotted) == 1) {
            addresses.push_back(dotted.s_addr);
            return 0;
        }
        if (name != "localhost") return WSAHOST_NOT_FOUND;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int rc = ::getaddrinfo(name.c_str(), nullptr, &hints, &found);
    // Any other getaddrinfo failure becomes WSANO_RECOVERY.
    switch (rc) {
    case 0:
        break;
    case EAI_AGAIN:
        return WSATRY_AGAIN;
    case EAI_NODATA:
        return WSANO_DATA;
    case EAI_NONAME:
        return WSAHOST_NOT_FOUND;
    default:
        return WSANO_RECOVERY;
    }
    for (const addrinfo* a = found; a; a = a->ai_next) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
        const std::uint32_t address = in->sin_addr.s_addr;
        // An address seen twice is kept once, in first-seen order.
        if (std::find(addresses.begin(), addresses.end(), address) == addresses.end()) addresses.push_back(address);
    }
    ::freeaddrinfo(found);
    return addresses.empty() ? WSANO_DATA : 0;
}

}  // namespace

// An errno with no match keeps its value above WSABASEERR, e.g. 5 gives 10005. EPIPE counts as a
// reset because send reports a closed peer that way.
int WSAErrorFromErrno(int err) {
    switch (err) {
    case 0: return 0;
    case EINTR: return WSAEINTR;
    case EBADF: return WSAENOTSOCK;
    case EACCES: case EPERM: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE: case ENFILE: return WSAEMFILE;
    case EAGAIN: case EINPROGRESS: return WSAEWOULDBLOCK;
    case EALREADY: return WSAEALREADY;
    case ENOTSOCK: return WSAENOTSOCK;
    case EDESTADDRREQ: return WSAEDESTADDRREQ;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EPROTOTYPE: return WSAEPROTOTYPE;
    case ENOPROTOOPT: return WSAENOPROTOOPT;
    case EPROTONOSUPPORT: return WSAEPROTONOSUPPORT;
    case ESOCKTNOSUPPORT: return WSAESOCKTNOSUPPORT;
    case EOPNOTSUPP: return WSAEOPNOTSUPP;
    case EPFNOSUPPORT: return WSAEPFNOSUPPORT;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ENETRESET: return WSAENETRESET;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET: case EPIPE: return WSAECONNRESET;
    case ENOBUFS: case ENOMEM: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case ESHUTDOWN: return WSAESHUTDOWN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTDOWN: return WSAEHOSTDOWN;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    default: return WSABASEERR + err;
    }
}

int WSAGetLastError() {
    return tlsLastError;
}

void WSASetLastError(int error) {
    tlsLastError = error;
}

int WSAStartup(WORD requested, WSADATA* data) {
    // The low byte is the major version: MAKEWORD(1,1) is granted, 1.0 is refused, 3.0 is granted
    // as 2.2. The refusal is returned, not stored for WSAGetLastError.
    const int major = requested & 0xFF;
    const int minor = requested >> 8;
    const WORD highest = MAKEWORD(2, 2);
    if (major < 1 || (major == 1 && minor < 1)) return WSAVERNOTSUPPORTED;
    // Winsock sets no small per-process socket limit; a program that
    // relays thousands of connections would meet the session's 1024 here.
    RaiseDescriptorLimit();
    const bool above = major > 2 || (major == 2 && minor > 2);
    if (data) {
        data->wVersion = above ? highest : requested;
        data->wHighVersion = highest;
    }
    return 0;
}

// Nothing to undo; the raised descriptor limit stays.
int WSACleanup() {
    return 0;
}

SOCKET socket(int af, int type, int protocol) {
    // SOCK_CLOEXEC keeps the socket out of programs this process starts.
    const SOCKET s = AboveStandard(::socket(af, type | SOCK_CLOEXEC, protocol));
    if (s < 0) return FailErrno();
    // A descriptor in the reserve is closed again and refused, so the reserve stays free for the
    // layer's own use.
    if (detail::InDescriptorReserve(s)) {
        ::close(s);
        return Fail(WSAEMFILE);
    }
    // The number may have belonged to a closed socket; the notifier forgets all it knew of that
    // one.
    detail::WatchNewDescriptor(s);
    return s;
}

int closesocket(SOCKET s) {
    // WatchClosing forgets the socket before its descriptor goes away, so a reused number never
    // meets old state. Connected streams return 0 here and never reach the close below.
    if (const detail::ClosingKind kind = detail::WatchClosing(s); kind != detail::ClosingKind::Other) {
        // A connected socket ends its stream in the background, as the
        // system does with the bytes still unsent after a close. A client
        // of ours reads its answer even when we left its input unread; a
        // connection we made is cut at once (a download the user stopped
        // takes no more of the line).
        using detail::ClosingKind;
        using detail::PeerInput;
        // PeerMaySend (marked by LingerOnClose) always waits for the peer's end, Accepted waits
        // only when input is left unread, Outgoing drops it.
        const PeerInput input = kind == ClosingKind::PeerMaySend ? PeerInput::WaitedFor
                                : kind == ClosingKind::Accepted  ? PeerInput::WaitedIfUnread
                                                                 : PeerInput::Dropped;
        detail::CloseInBackground(s, input);
        return 0;
    }
    const int closed = ::close(s);
    // Counted whether close succeeded or not, so starved listeners try again.
    detail::WatchDescriptorClosed();
    if (closed != 0) return FailErrno();
    return 0;
}

int bind(SOCKET s, const sockaddr* address, int length) {
    // A named port may still be held by an earlier listener's connections
    // in TIME_WAIT. Port 0 always gets a free one; a listener on it is
    // marked reusable in listen, for the next run that names the port.
    if (NamesPort(address, length) && IsStream(s)) {
        const int on = 1;
        ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    }
    if (::bind(s, address, static_cast<socklen_t>(length)) != 0) return FailErrno();
    return 0;
}

int ListenBacklog(int requested) {
    // Read once: the system's limit does not change under a running program.
    static const int kSystemMaximum = [] {
        int value = SOMAXCONN;
        if (std::FILE* f = std::fopen("/proc/sys/net/core/somaxconn", "r")) {
            if (std::fscanf(f, "%d", &value) != 1 || value < 1) value = SOMAXCONN;
            std::fclose(f);
        }
        return value;
    }();
    // The larger of the two: a requested 5 with a system maximum of 4096 gives 4096; a requested
    // 8192 stays 8192.
    return std::max(requested, kSystemMaximum);
}

int listen(SOCKET s, int backlog) {
    // Its connections inherit the mark, so that their TIME_WAIT does not
    // keep the next listener off the port.
    const int on = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::listen(s, ListenBacklog(backlog)) != 0) return FailErrno();
    // Only after listen succeeded, so a failed listen never gets FD_ACCEPT.
    detail::WatchListening(s);
    return 0;
}

SOCKET accept(SOCKET s, sockaddr* address, int* length) {
    socklen_t size = length ? static_cast<socklen_t>(*length) : 0;
    // The new socket blocks as the listener does (as with Winsock).
    bool nonBlocking = detail::WatchKnowsNonBlocking(s);
    if (!nonBlocking) {
        const int flags = ::fcntl(s, F_GETFL);
        nonBlocking = flags >= 0 && (flags & O_NONBLOCK);
    }
    // Read before accept4, so a descriptor closed while the accept runs still counts as freeing
    // one.
    const std::uint64_t closedBefore = detail::DescriptorsClosed();
    const SOCKET accepted =
        ::accept4(s, address, length ? &size : nullptr, SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0));
    // Kept at once, since the calls below may change errno.
    const int err = errno;
    if (accepted < 0) {
        if (err == EMFILE || err == ENFILE) {
            detail::WatchAcceptStarved(s, closedBefore);
        } else {
            // Any other failure, EAGAIN included, re-enables FD_ACCEPT as an accept without a new
            // connection.
            detail::WatchAfterAccept(s, INVALID_SOCKET, false);
        }
        return Fail(WSAErrorFromErrno(err));
    }
    if (length) *length = static_cast<int>(size);
    const SOCKET result = AboveStandard(accepted);
    if (detail::InDescriptorReserve(result)) {
        // Closed at once: the client is told, where waiting in the queue
        // it would hang until a descriptor came free.
        ::close(result);
        detail::WatchAfterAccept(s, INVALID_SOCKET, nonBlocking);
        return Fail(WSAEMFILE);
    }
    detail::WatchAfterAccept(s, result, nonBlocking);
    // Negative only when AboveStandard could not duplicate the descriptor.
    if (result < 0) return FailErrno();
    return result;
}

int connect(SOCKET s, const sockaddr* address, int length) {
    // Checked before any system call, and only for IPv4 addresses.
    if (gLoopbackOnly.load() && address && address->sa_family == AF_INET &&
        !IsLoopbackAddress(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr)) {
        return Fail(WSAENETUNREACH);
    }
    if (::connect(s, address, static_cast<socklen_t>(length)) == 0) {
        detail::WatchConnectStarted(s, false);
        return 0;
    }
    const int err = errno;
    // EINPROGRESS maps to WSAEWOULDBLOCK; the notifier then waits to post FD_CONNECT. Other
    // failures tell the notifier nothing.
    if (err == EINPROGRESS) detail::WatchConnectStarted(s, true);
    return Fail(WSAErrorFromErrno(err));
}

int recv(SOCKET s, char* buffer, int length, int flags) {
    const ssize_t n = ::recv(s, buffer, static_cast<std::size_t>(std::max(length, 0)), flags);
    const int err = errno;
    // A peek leaves the bytes, so it never drains. Otherwise EAGAIN, the end (0) or fewer bytes
    // than asked drain it: asking 4096 and getting 1000 drains, getting all 4096 may leave more,
    // so FD_READ comes again.
    const bool drained = !(flags & MSG_PEEK) && (n < 0 ? err == EAGAIN || err == EWOULDBLOCK : n < length);
    detail::WatchAfterRecv(s, drained);
    if (n < 0) return Fail(WSAErrorFromErrno(err));
    return static_cast<int>(n);
}

int send(SOCKET s, const char* buffer, int length, int flags) {
    // MSG_NOSIGNAL: a closed peer gives EPIPE, hence WSAECONNRESET, instead of a SIGPIPE that
    // would end the process.
    const ssize_t n = ::send(s, buffer, static_cast<std::size_t>(std::max(length, 0)), flags | MSG_NOSIGNAL);
    if (n >= 0) return static_cast<int>(n);
    const int err = errno;
    // Only a blocked send re-enables FD_WRITE, for when room comes back.
    if (err == EAGAIN || err == EWOULDBLOCK) detail::WatchSendBlocked(s);
    return Fail(WSAErrorFromErrno(err));
}

int shutdown(SOCKET s, int how) {
    // The end of a connected stream goes out in the background, in order
    // with the socket's close (see closesocket).
    if (how == SD_SEND && detail::WatchIsConnected(s)) {
        detail::ShutDownSendingInBackground(s);
        return 0;
    }
    if (::shutdown(s, how) != 0) return FailErrno();
    return 0;
}

int LingerOnClose(SOCKET s) {
    // The mark is read by closesocket through WatchClosing as ClosingKind::PeerMaySend.
    if (!detail::WatchPeerMaySend(s)) return Fail(WSAENOTCONN);
    return 0;
}

int ioctlsocket(SOCKET s, unsigned long command, DWORD* argument) {
    // Checked before the command, so even an unknown command with a null argument gives WSAEFAULT.
    if (!argument) return Fail(WSAEFAULT);
    if (command == FIONREAD) {
        int waiting = 0;
        if (::ioctl(s, FIONREAD, &waiting) != 0) return FailErrno();
        *argument = static_cast<DWORD>(waiting);
        return 0;
    }
    if (command == FIONBIO) {
        int on = *argument != 0 ? 1 : 0;
        if (::ioctl(s, FIONBIO, &on) != 0) return FailErrno();
        // Recorded only after the ioctl succeeded, so accept copies the mode the socket really
        // has.
        detail::WatchNonBlocking(s, *argument != 0);
        return 0;
    }
    return Fail(WSAEINVAL);
}

int getsockopt(SOCKET s, int level, int name, char* value, int* length) {
    if (!value || !length) return Fail(WSAEFAULT);
    if (IsTimeOption(level, name)) {
        // Winsock gives a DWORD of milliseconds: a timeval of 2 s and 500000 µs is returned as
        // 2500.
        if (*length < static_cast<int>(sizeof(DWORD))) return Fail(WSAEFAULT);
        timeval tv{};
        socklen_t size = sizeof tv;
        if (::getsockopt(s, level, name, &tv, &size) != 0) return FailErrno();
        const DWORD ms = static_cast<DWORD>(tv.tv_sec * 1000 + tv.tv_usec / 1000);
        std::copy_n(reinterpret_cast<const char*>(&ms), sizeof ms, value);
        *length = sizeof ms;
        return 0;
    }
    socklen_t size = static_cast<socklen_t>(*length);
    if (::getsockopt(s, level, name, value, &size) != 0) return FailErrno();
    *length = static_cast<int>(size);
    // The pending error is rewritten in place as a WSA number, e.g. ECONNREFUSED becomes 10061.
    if (level == SOL_SOCKET && name == SO_ERROR && size >= sizeof(int)) {
        int err = 0;
        std::copy_n(value, sizeof err, reinterpret_cast<char*>(&err));
        err = WSAErrorFromErrno(err);
        std::copy_n(reinterpret_cast<const char*>(&err), sizeof err, value);
    }
    return 0;
}

int setsockopt(SOCKET s, int level, int name, const char* value, int length) {
    if (!value) return Fail(WSAEFAULT);
    if (IsTimeOption(level, name)) {
        if (length < static_cast<int>(sizeof(DWORD))) return Fail(WSAEFAULT);
        DWORD ms = 0;
        std::copy_n(value, sizeof ms, reinterpret_cast<char*>(&ms));
        // The reverse of getsockopt: 2500 ms becomes 2 s and 500000 µs.
        const timeval tv{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>((ms % 1000) * 1000)};
        if (::setsockopt(s, level, name, &tv, sizeof tv) != 0) return FailErrno();
        return 0;
    }
    // Every other option passes through with its bytes unchanged.
    if (::setsockopt(s, level, name, value, static_cast<socklen_t>(length)) != 0) return FailErrno();
    return 0;
}

int getpeername(SOCKET s, sockaddr* address, int* length) {
    if (!length) return Fail(WSAEFAULT);
    // In and out: the buffer's size goes in, the address's length comes back.
    socklen_t size = static_cast<socklen_t>(*length);
    if (::getpeername(s, address, &size) != 0) return FailErrno();
    *length = static_cast<int>(size);
    return 0;
}

int getsockname(SOCKET s, sockaddr* address, int* length) {
    if (!length) return Fail(WSAEFAULT);
    socklen_t size = static_cast<socklen_t>(*length);
    if (::getsockname(s, address, &size) != 0) return FailErrno();
    *length = static_cast<int>(size);
    return 0;
}

std::uint32_t inet_addr(const char* text) {
    // Null gives the "not an address" value instead of reaching the system call.
    if (!text) return INADDR_NONE_VALUE;
    return ::inet_addr(text);
}

const char* inet_ntoa(in_addr address) {
    thread_local char text[INET_ADDRSTRLEN];
    return ::inet_ntop(AF_INET, &address, text, sizeof text);
}

namespace sockets_test {

void RestrictToLoopback() { gLoopbackOnly.store(true); }
bool IsRestrictedToLoopback() { return gLoopbackOnly.load(); }

bool IsLoopbackHost(std::string_view host) {
    if (host == "localhost") return true;
    in_addr dotted{};
    // A string_view need not end in a NUL, so it is copied before inet_pton.
    const std::string text(host);
    return ::inet_pton(AF_INET, text.c_str(), &dotted) == 1 && IsLoopbackAddress(dotted.s_addr);
}

}  // namespace sockets_test

HostResolver SetHostResolver(HostResolver resolver) {
    ResolverSlot& slot = resolverSlot();
    // Swapped under the mutex, so ResolveHost sees either the old resolver or the new one whole.
    std::lock_guard lock(slot.mutex);
    HostResolver previous = std::move(slot.resolver);
    slot.resolver = std::move(resolver);
    return previous;
}

int ResolveHost(const std::string& name, std::vector<std::uint32_t>& addresses) {
    // Both resolvers append, so the list is emptied first.
    addresses.clear();
    HostResolver resolver;
    {
        ResolverSlot& slot = resolverSlot();
        std::lock_guard lock(slot.mutex);
        resolver = slot.resolver;
    }
    return resolver ? resolver(name, addresses) : SystemResolve(name, addresses);
}

const HOSTENT* gethostbyname(const char* name) {
    // Storage for every pointer in the returned HOSTENT, one per thread; the next call on that
    // thread overwrites it.
    struct Entry {
        std::string name;
        std::vector<std::uint32_t> addresses;
        std::vector<char*> list;
        char* noAliases = nullptr;
        HOSTENT host{};
    };
    thread_local Entry entry;
    if (!name) {
        WSASetLastError(WSAEFAULT);
        return nullptr;
    }
    // Copied so h_name points into the entry, not into the caller's string.
    entry.name = name;
    if (const int error = ResolveHost(entry.name, entry.addresses); error != 0) {
        WSASetLastError(error);
        return nullptr;
    }
    entry.list.clear();
    // The list points into addresses, which must not change until the next call.
    for (auto& address : entry.addresses) entry.list.push_back(reinterpret_cast<char*>(&address));
    entry.list.push_back(nullptr);
    entry.host.h_name = entry.name.data();
    // noAliases is null, so the alias list is empty.
    entry.host.h_aliases = &entry.noAliases;
    entry.host.h_addrtype = AF_INET;
    entry.host.h_length = sizeof(std::uint32_t);
    entry.host.h_addr_list = entry.list.data();
    return &entry.host;
}

}  // namespace platform
