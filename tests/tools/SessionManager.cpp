// A session manager that speaks the X session management protocol (XSMP) to one client, as a
// desktop session does at log-off. It prints "SESSION_MANAGER=<address>" on standard output and
// waits for a client. Once the client registers it asks it to save its initial state (as every
// manager does with a new client), then to save itself for a shutdown, interaction allowed, and
// finally tells it to die. Then it prints what happened, one line each, and exits with 0; with 1
// when no client came or the client did not go within the time allowed.
//
//   session_manager [SECONDS [HOW]]      (default 30 seconds)
//
// HOW changes the log-off: "on-signal" begins it only when SIGUSR1 comes, "die-twice" says die
// twice, and "vanish" makes the manager go without a word once the initial state is saved.
// SIGTERM ends it early, as running out of time does. Whichever way it goes, its listening
// socket in the machine's ICE folder goes with it.

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string how;
std::atomic<bool> logOffAsked{true};
std::atomic<bool> stopped{false};
// Where it listens: freed on the way out, which removes the socket's file.
int listeningCount = 0;
IceListenObj* listening = nullptr;
std::chrono::steady_clock::time_point logOffBegan;

struct Session {
    SmsConn client = nullptr;
    IceConn connection = nullptr;
    bool registered = false;
    int savesDone = 0;
    bool lastSaveSucceeded = false;
    bool interactionAsked = false;
    bool shutdownCancelled = false;
    bool dieSent = false;
    bool closed = false;
} session;

Bool AnyLocalClient(char*)
{
    return True;  // only local connections are offered
}

Status RegisterClient(SmsConn client, SmPointer, char* previousId)
{
    char* id = SmsGenerateClientID(client);
    SmsRegisterClientReply(client, id);
    std::free(id);
    std::free(previousId);
    session.registered = true;
    // A client new to the session saves its initial state at once.
    SmsSaveYourself(client, SmSaveLocal, False, SmInteractStyleNone, False);
    return 1;
}

void InteractRequest(SmsConn client, SmPointer, int)
{
    session.interactionAsked = true;
    SmsInteract(client);
}

void InteractDone(SmsConn, SmPointer, Bool cancelShutdown)
{
    session.shutdownCancelled = session.shutdownCancelled || cancelShutdown;
}

void SaveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}

void SaveYourselfPhase2Request(SmsConn client, SmPointer)
{
    SmsSaveYourselfPhase2(client);
}

void SaveYourselfDone(SmsConn client, SmPointer, Bool success)
{
    ++session.savesDone;
    session.lastSaveSucceeded = success != 0;
    if (session.savesDone == 1 && how == "vanish") {
        IceFreeListenObjs(listeningCount, listening);
        ::_exit(0);  // the connection goes with the process
    }
    if (session.savesDone == 2 && !session.shutdownCancelled) {
        SmsDie(client);
        if (how == "die-twice")
            SmsDie(client);
        session.dieSent = true;
    }
}

void CloseConnection(SmsConn client, SmPointer, int count, char** reasons)
{
    SmFreeReasons(count, reasons);
    IceConn connection = SmsGetIceConnection(client);
    SmsCleanUp(client);
    IceSetShutdownNegotiation(connection, False);
    IceCloseConnection(connection);
    session.client = nullptr;
    session.connection = nullptr;
    session.closed = true;
}

void SetProperties(SmsConn, SmPointer, int count, SmProp** properties)
{
    for (int i = 0; i < count; ++i)
        SmFreeProperty(properties[i]);
    std::free(properties);
}

void DeleteProperties(SmsConn, SmPointer, int count, char** names)
{
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}

void GetProperties(SmsConn client, SmPointer)
{
    SmsReturnProperties(client, 0, nullptr);
}

Status NewClient(SmsConn client, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char** failure)
{
    if (session.client != nullptr) {
        *failure = strdup("this session has room for one client");
        return 0;
    }
    session.client = client;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
            SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
            SmsGetPropertiesProcMask;
    callbacks->register_client.callback = RegisterClient;
    callbacks->interact_request.callback = InteractRequest;
    callbacks->interact_done.callback = InteractDone;
    callbacks->save_yourself_request.callback = SaveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = SaveYourselfPhase2Request;
    callbacks->save_yourself_done.callback = SaveYourselfDone;
    callbacks->close_connection.callback = CloseConnection;
    callbacks->set_properties.callback = SetProperties;
    callbacks->delete_properties.callback = DeleteProperties;
    callbacks->get_properties.callback = GetProperties;
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const auto allowed = std::chrono::seconds(argc > 1 ? std::atoi(argv[1]) : 30);
    how = argc > 2 ? argv[2] : "";
    // A client that goes while the manager still writes to it is the client's affair: it must
    // neither kill the manager (SIGPIPE) nor end it through the library's own error handler.
    std::signal(SIGPIPE, SIG_IGN);
    IceSetIOErrorHandler([](IceConn) {});
    if (how == "on-signal") {
        logOffAsked = false;
        std::signal(SIGUSR1, [](int) { logOffAsked = true; });
    }
    std::signal(SIGTERM, [](int) { stopped = true; });
    char error[256] = "";
    if (SmsInitialize("ziz-test", "1.0", NewClient, nullptr, AnyLocalClient, sizeof error, error) == 0) {
        std::fprintf(stderr, "session_manager: %s\n", error);
        return 2;
    }
    int& count = listeningCount;
    if (IceListenForConnections(&count, &listening, sizeof error, error) == 0) {
        std::fprintf(stderr, "session_manager: %s\n", error);
        return 2;
    }
    std::vector<IceListenObj> local;
    std::string address;
    for (int i = 0; i < count; ++i) {
        char* id = IceGetListenConnectionString(listening[i]);
        // Every way in on this machine, as desktop session managers offer them: a client's
        // library may not take one of them (unstable's cannot reach the abstract socket it
        // names "local/"), and it then tries the next.
        if (std::strncmp(id, "local/", 6) == 0 || std::strncmp(id, "unix/", 5) == 0) {
            IceSetHostBasedAuthProc(listening[i], AnyLocalClient);
            local.push_back(listening[i]);
            address += (address.empty() ? "" : ",") + std::string(id);
        }
        std::free(id);
    }
    std::printf("SESSION_MANAGER=%s\n", address.c_str());
    std::fflush(stdout);

    const auto deadline = std::chrono::steady_clock::now() + allowed;
    IceConn pending = nullptr;
    while (!session.closed && !stopped && std::chrono::steady_clock::now() < deadline) {
        if (session.client != nullptr && session.savesDone == 1 && logOffAsked.exchange(false)) {
            logOffBegan = std::chrono::steady_clock::now();
            SmsSaveYourself(session.client, SmSaveBoth, True, SmInteractStyleAny, False);  // the log-off
        }
        std::vector<pollfd> watched;
        for (IceListenObj l : local)
            watched.push_back({IceGetListenConnectionNumber(l), POLLIN, 0});
        IceConn open = session.connection != nullptr ? session.connection : pending;
        if (open != nullptr)
            watched.push_back({IceConnectionNumber(open), POLLIN, 0});
        if (::poll(watched.data(), watched.size(), 100) <= 0)
            continue;
        for (std::size_t i = 0; i < local.size(); ++i) {
            if ((watched[i].revents & POLLIN) != 0 && open == nullptr) {
                IceAcceptStatus status;
                pending = IceAcceptConnection(local[i], &status);
            }
        }
        if (open != nullptr && (watched.back().revents & (POLLIN | POLLHUP)) != 0) {
            const IceProcessMessagesStatus status = IceProcessMessages(open, nullptr, nullptr);
            if (status == IceProcessMessagesIOError) {
                IceSetShutdownNegotiation(open, False);
                IceCloseConnection(open);
                session.connection = pending = nullptr;
                session.closed = true;
            }
            if (session.closed || status == IceProcessMessagesConnectionClosed)
                break;  // the connection is freed
            if (open == pending && IceConnectionStatus(pending) == IceConnectAccepted) {
                session.connection = pending;
                pending = nullptr;
            }
        }
    }
    std::printf("registered: %s\n", session.registered ? "yes" : "no");
    std::printf("saves done: %d, the last %s\n", session.savesDone, session.lastSaveSucceeded ? "succeeded" : "failed");
    std::printf("interaction asked: %s\n", session.interactionAsked ? "yes" : "no");
    std::printf("die sent: %s\n", session.dieSent ? "yes" : "no");
    std::printf("client gone: %s\n", session.closed ? "yes" : "no");
    if (session.closed)
        std::printf("log-off took: %lld ms\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                    std::chrono::steady_clock::now() - logOffBegan).count()));
    std::fflush(stdout);
    IceFreeListenObjs(count, listening);
    return session.registered && session.closed ? 0 : 1;
}
