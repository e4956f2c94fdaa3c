// The host's side of the network and the shell on Windows, where the add-on calls the system's
// own WinINet and ShellExecuteA: the trust store, the proxy and the browser are the machine's,
// set up by its administrator (or a test's wine prefix), not by the host process.
#include "Control/HostNetwork.hpp"

#include "Win/WinApi.hpp"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace nlwin {
namespace {

constexpr DWORD kLongestWaitMs = 10000; // for the programs the shell started to end
constexpr DWORD kSliceMs = 10;

// Every program started from this process joins its job, and the job says so on its port. The
// programs the shell started for an address are the ones to wait for; the system's own (wine
// starts its services from whichever program needs them first) are not.
struct Openings {
    std::mutex lock;
    ShellOpenRecorder recorder;
    HANDLE job = nullptr;
    HANDLE port = nullptr;
    bool jobTried = false;
    long read = 0; // bytes of the log handed over
};

Openings& Shared() {
    static Openings* openings = new Openings;
    return *openings;
}

void JoinJob(Openings& o) {
    if (o.jobTried)
        return;
    o.jobTried = true;
    HANDLE job = CreateJobObjectA(nullptr, nullptr);
    HANDLE port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1);
    JOBOBJECT_ASSOCIATE_COMPLETION_PORT association{job, port};
    if (job != nullptr && port != nullptr &&
        SetInformationJobObject(job, JobObjectAssociateCompletionPortInformation, &association,
                                sizeof association) &&
        AssignProcessToJobObject(job, GetCurrentProcess())) {
        o.job = job;
        o.port = port;
        return;
    }
    if (job != nullptr)
        CloseHandle(job);
    if (port != nullptr)
        CloseHandle(port);
}

bool InSystemFolder(HANDLE process) {
    char image[MAX_PATH], system[MAX_PATH];
    DWORD size = sizeof image;
    const UINT length = GetWindowsDirectoryA(system, sizeof system);
    if (!QueryFullProcessImageNameA(process, 0, image, &size) || length == 0 || length >= sizeof system)
        return false;
    return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, image, static_cast<int>(length), system,
                          static_cast<int>(length)) == CSTR_EQUAL;
}

// The programs started since the last look.
std::vector<HANDLE> StartedPrograms(const Openings& o) {
    std::vector<HANDLE> started;
    DWORD message = 0;
    ULONG_PTR key = 0;
    LPOVERLAPPED detail = nullptr;
    while (GetQueuedCompletionStatus(o.port, &message, &key, &detail, 0)) {
        const DWORD pid = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(detail));
        if (message != JOB_OBJECT_MSG_NEW_PROCESS || pid == GetCurrentProcessId())
            continue; // the process itself joined first
        HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
        if (process != nullptr) // else it has ended already
            started.push_back(process);
    }
    return started;
}

} // namespace

bool TrustAuthority(const std::string&) {
    return false;
}

void DistrustAuthority(const std::string&) {}

void MapHostName(const std::string&, std::uint16_t) {}

void UnmapHostName(const std::string&) {}

// The system's handles are its own business; the add-on's closing them is not watched here.
std::size_t OpenInternetHandles() {
    return 0;
}

ShellOpenRecorder SetShellOpenRecorder(ShellOpenRecorder next) {
    Openings& o = Shared();
    std::lock_guard<std::mutex> lock(o.lock);
    JoinJob(o);
    return std::exchange(o.recorder, std::move(next));
}

void CollectShellOpenings() {
    Openings& o = Shared();
    std::lock_guard<std::mutex> lock(o.lock);
    const char* log = std::getenv("NORDLINT_OPENED_LOG");
    if (!o.recorder || o.port == nullptr || log == nullptr || *log == '\0')
        return;
    const std::vector<HANDLE> started = StartedPrograms(o);
    if (started.empty())
        return; // the shell started nothing since the last look
    const ULONGLONG until = GetTickCount64() + kLongestWaitMs;
    for (HANDLE process : started) {
        // A program just started may not tell its image yet: it is asked again while waiting.
        while (!InSystemFolder(process) && GetTickCount64() < until &&
               WaitForSingleObject(process, kSliceMs) == WAIT_TIMEOUT) {
        }
        CloseHandle(process);
    }
    std::FILE* file = std::fopen(log, "rb");
    if (file == nullptr)
        return;
    std::string text;
    if (std::fseek(file, o.read, SEEK_SET) == 0) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, n);
    }
    std::fclose(file);
    std::size_t start = 0, end;
    while ((end = text.find('\n', start)) != std::string::npos) {
        o.recorder(text.substr(start, end - start));
        o.read += static_cast<long>(end + 1 - start);
        start = end + 1;
    }
}

} // namespace nlwin
