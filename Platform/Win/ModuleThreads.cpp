// The POSIX thread functions the module's C++ runtime calls (its mutexes, condition variables,
// one-time initialisation, thread-specific data and clocks), on Win32 directly. Linked into the
// module before the toolchain's libraries, they stand in for mingw-w64's winpthreads there, whose
// thread object would bring imports no code of the module uses (suspending and resuming threads,
// setting their context, the process's affinity, the system time). The types and the static
// initialisers are the ones the toolchain's <pthread.h> gives the runtime the module links.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace {

using Mutex = std::intptr_t;     // pthread_mutex_t
using Condition = std::intptr_t; // pthread_cond_t
// The static initialisers of <pthread.h>: a mutex or condition made at its first use.
constexpr std::intptr_t kStaticInitialisers[] = {-1, -2, -3};

bool IsStaticInitialiser(std::intptr_t v) {
    for (std::intptr_t s : kStaticInitialisers)
        if (v == s)
            return true;
    return false;
}

// A critical section (recursive, which serves every kind of mutex the runtime makes).
CRITICAL_SECTION* SectionOf(Mutex* m) {
    auto* slot = reinterpret_cast<void* volatile*>(m);
    void* current = *slot;
    if (!IsStaticInitialiser(reinterpret_cast<std::intptr_t>(current)))
        return static_cast<CRITICAL_SECTION*>(current);
    auto* made = static_cast<CRITICAL_SECTION*>(std::malloc(sizeof(CRITICAL_SECTION)));
    if (made == nullptr)
        return nullptr;
    InitializeCriticalSection(made);
    void* seen = InterlockedCompareExchangePointer(slot, made, current);
    if (seen != current) { // another thread made it first
        DeleteCriticalSection(made);
        std::free(made);
        return static_cast<CRITICAL_SECTION*>(seen);
    }
    return made;
}

CONDITION_VARIABLE* VariableOf(Condition* c) {
    auto* slot = reinterpret_cast<void* volatile*>(c);
    void* current = *slot;
    if (!IsStaticInitialiser(reinterpret_cast<std::intptr_t>(current)))
        return static_cast<CONDITION_VARIABLE*>(current);
    auto* made = static_cast<CONDITION_VARIABLE*>(std::malloc(sizeof(CONDITION_VARIABLE)));
    if (made == nullptr)
        return nullptr;
    InitializeConditionVariable(made);
    void* seen = InterlockedCompareExchangePointer(slot, made, current);
    if (seen != current) {
        std::free(made);
        return static_cast<CONDITION_VARIABLE*>(seen);
    }
    return made;
}

// Thread-specific data: a TLS index per key, and the destructors run as each thread ends (the
// TLS callback below), as POSIX runs them.
constexpr unsigned kMaxKeys = 64;
struct Key {
    volatile LONG used;
    DWORD index;
    void (*destructor)(void*);
};
Key keys[kMaxKeys];

void RunDestructors() {
    for (int round = 0; round < 4; ++round) { // a destructor may set a value again
        bool ran = false;
        for (Key& k : keys) {
            if (k.used != 1 || k.destructor == nullptr)
                continue;
            void* value = TlsGetValue(k.index);
            if (value == nullptr)
                continue;
            TlsSetValue(k.index, nullptr);
            k.destructor(value);
            ran = true;
        }
        if (!ran)
            return;
    }
}

void NTAPI OnThreadEvent(PVOID, DWORD reason, PVOID) {
    if (reason == DLL_THREAD_DETACH)
        RunDestructors();
    if (reason == DLL_PROCESS_DETACH)
        for (Key& k : keys)
            if (k.used == 1) {
                TlsFree(k.index);
                k.used = 0;
            }
}

// A FILETIME's 100-nanosecond steps since 1601 as nanoseconds since 1970.
std::int64_t UnixNanoseconds(const FILETIME& t) {
    const auto ticks =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
    return (ticks - 116444736000000000LL) * 100;
}

} // namespace

// The callback joins the module's TLS directory (which the runtime's _tls_used is) as the
// C runtime's own do.
extern "C" const IMAGE_TLS_DIRECTORY _tls_used;
extern "C" __attribute__((section(".CRT$XLF"), used)) const PIMAGE_TLS_CALLBACK nordlintThreadEvents =
    OnThreadEvent;
extern "C" const void* const nordlintTlsDirectory = &_tls_used;

extern "C" {

int pthread_mutex_init(Mutex* m, const unsigned* /*attributes: every kind is recursive here*/) {
    *m = kStaticInitialisers[0];
    return SectionOf(m) != nullptr ? 0 : ENOMEM;
}

int pthread_mutex_destroy(Mutex* m) {
    if (!IsStaticInitialiser(*m)) {
        auto* section = reinterpret_cast<CRITICAL_SECTION*>(*m);
        DeleteCriticalSection(section);
        std::free(section);
    }
    *m = kStaticInitialisers[0];
    return 0;
}

int pthread_mutex_lock(Mutex* m) {
    CRITICAL_SECTION* section = SectionOf(m);
    if (section == nullptr)
        return ENOMEM;
    EnterCriticalSection(section);
    return 0;
}

int pthread_mutex_unlock(Mutex* m) {
    if (IsStaticInitialiser(*m))
        return EPERM;
    LeaveCriticalSection(reinterpret_cast<CRITICAL_SECTION*>(*m));
    return 0;
}

int pthread_cond_destroy(Condition* c) {
    if (!IsStaticInitialiser(*c))
        std::free(reinterpret_cast<CONDITION_VARIABLE*>(*c));
    *c = kStaticInitialisers[0];
    return 0;
}

int pthread_cond_signal(Condition* c) {
    if (!IsStaticInitialiser(*c))
        WakeConditionVariable(reinterpret_cast<CONDITION_VARIABLE*>(*c));
    return 0; // nobody waits on one never waited on
}

int pthread_cond_broadcast(Condition* c) {
    if (!IsStaticInitialiser(*c))
        WakeAllConditionVariable(reinterpret_cast<CONDITION_VARIABLE*>(*c));
    return 0;
}

int pthread_cond_wait(Condition* c, Mutex* m) {
    CONDITION_VARIABLE* variable = VariableOf(c);
    CRITICAL_SECTION* section = SectionOf(m);
    if (variable == nullptr || section == nullptr)
        return ENOMEM;
    return SleepConditionVariableCS(variable, section, INFINITE) ? 0 : EINVAL;
}

int clock_gettime(int clock, timespec* t) {
    std::int64_t ns = 0;
    if (clock == 0 || clock == 4) { // CLOCK_REALTIME(_COARSE): since 1970
        FILETIME now;
        GetSystemTimePreciseAsFileTime(&now);
        ns = UnixNanoseconds(now);
    } else if (clock == 1 || clock == 5 || clock == 6) { // CLOCK_MONOTONIC(_RAW, _COARSE)
        LARGE_INTEGER count, frequency;
        QueryPerformanceCounter(&count);
        QueryPerformanceFrequency(&frequency);
        ns = static_cast<std::int64_t>(count.QuadPart / frequency.QuadPart) * 1000000000LL +
             static_cast<std::int64_t>(count.QuadPart % frequency.QuadPart) * 1000000000LL /
                 frequency.QuadPart;
    } else {
        errno = EINVAL;
        return -1;
    }
    t->tv_sec = static_cast<time_t>(ns / 1000000000LL);
    t->tv_nsec = static_cast<long>(ns % 1000000000LL);
    return 0;
}

int pthread_cond_timedwait(Condition* c, Mutex* m, const timespec* until) {
    CONDITION_VARIABLE* variable = VariableOf(c);
    CRITICAL_SECTION* section = SectionOf(m);
    if (variable == nullptr || section == nullptr)
        return ENOMEM;
    timespec now;
    clock_gettime(0, &now); // the deadline is on the real-time clock
    const std::int64_t leftMs = (static_cast<std::int64_t>(until->tv_sec) - now.tv_sec) * 1000 +
                                (static_cast<std::int64_t>(until->tv_nsec) - now.tv_nsec) / 1000000;
    const DWORD wait = leftMs <= 0 ? 0 : leftMs >= 0x7FFFFFFF ? 0x7FFFFFFE : static_cast<DWORD>(leftMs + 1);
    if (SleepConditionVariableCS(variable, section, wait))
        return 0;
    return GetLastError() == ERROR_TIMEOUT ? ETIMEDOUT : EINVAL;
}

int pthread_once(long* once, void (*init)()) {
    static_assert(sizeof(long) == sizeof(LONG), "pthread_once_t is a LONG");
    // 0: not run; 1: running; 2: done. A thread that finds it running waits until it is done.
    auto* state = reinterpret_cast<volatile LONG*>(once);
    for (;;) {
        const LONG seen = InterlockedCompareExchange(state, 1, 0);
        if (seen == 2)
            return 0;
        if (seen == 0) {
            try {
                init();
            } catch (...) { // as std::call_once: not run, so the next caller runs it
                InterlockedExchange(state, 0);
                throw;
            }
            InterlockedExchange(state, 2);
            return 0;
        }
        SwitchToThread();
    }
}

int pthread_key_create(unsigned* key, void (*destructor)(void*)) {
    const DWORD index = TlsAlloc();
    if (index == TLS_OUT_OF_INDEXES)
        return EAGAIN;
    for (unsigned i = 0; i < kMaxKeys; ++i) {
        if (InterlockedCompareExchange(&keys[i].used, 2, 0) != 0)
            continue;
        keys[i].index = index;
        keys[i].destructor = destructor;
        InterlockedExchange(&keys[i].used, 1);
        *key = i;
        return 0;
    }
    TlsFree(index);
    return EAGAIN;
}

int pthread_key_delete(unsigned key) {
    if (key >= kMaxKeys || keys[key].used != 1)
        return EINVAL;
    TlsFree(keys[key].index);
    InterlockedExchange(&keys[key].used, 0);
    return 0;
}

void* pthread_getspecific(unsigned key) {
    if (key >= kMaxKeys || keys[key].used != 1)
        return nullptr;
    const DWORD error = GetLastError(); // as POSIX, the call leaves the thread's error as it was
    void* value = TlsGetValue(keys[key].index);
    SetLastError(error);
    return value;
}

int pthread_setspecific(unsigned key, const void* value) {
    if (key >= kMaxKeys || keys[key].used != 1)
        return EINVAL;
    return TlsSetValue(keys[key].index, const_cast<void*>(value)) ? 0 : ENOMEM;
}

} // extern "C"
