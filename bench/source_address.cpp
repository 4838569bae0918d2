// Loaded into wrk (LD_PRELOAD) so its connections come from several loopback addresses, as
// many phones' would: wrk cannot choose a source address, and the share server admits only a
// few connections from one. Each wrk thread takes the next of ORVANE_SOURCES' addresses
// (space-separated IPv4) the first time it connects and binds every later socket to it, so
// `wrk -t N -c 8N` holds at most 8 connections from any one address. Without the variable
// connect() is left alone.
#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<int> next_source{0};
thread_local in_addr thread_source{};
thread_local bool thread_has_source = false;

bool pick_source()
{
    const char* list = getenv("ORVANE_SOURCES");
    if (!list || !*list)
        return false;
    char copy[1024];
    strncpy(copy, list, sizeof copy - 1);
    copy[sizeof copy - 1] = 0;
    char* words[64] = {};
    int count = 0;
    char* save = nullptr;
    for (char* word = strtok_r(copy, " ", &save); word && count < 64; word = strtok_r(nullptr, " ", &save))
        words[count++] = word;
    if (count == 0)
        return false;
    const int index = next_source.fetch_add(1) % count;
    if (inet_pton(AF_INET, words[index], &thread_source) != 1)
        return false;
    thread_has_source = true;
    return true;
}

} // namespace

extern "C" int connect(int fd, const sockaddr* to, socklen_t length)
{
    using Connect = int (*)(int, const sockaddr*, socklen_t);
    static const auto real_connect = reinterpret_cast<Connect>(dlsym(RTLD_NEXT, "connect"));
    if (to && to->sa_family == AF_INET && (thread_has_source || pick_source())) {
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr = thread_source;
        // The port is left to connect(), which picks one free for this destination: bound
        // first with port 0, tens of thousands of short connections would run out of ports.
        const int on = 1;
        setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &on, sizeof on);
        // A socket already bound keeps its own address (this bind fails, harmlessly).
        ::bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof from);
    }
    return real_connect(fd, to, length);
}
