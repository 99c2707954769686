#pragma once

// The address-book module's entry points, in plain C so that the program and the module it
// loads on first use (penwright-eds.so) agree on them without sharing any C++ type. The module
// links Evolution Data Server; the program does not, so none of that service's libraries are
// loaded until contacts are asked for.
extern "C" {

inline constexpr unsigned penwrightAddressBookModuleVersion = 1;
inline constexpr const char* penwrightAddressBookModuleFile = "penwright-eds.so";
inline constexpr const char* penwrightAddressBookModuleEntry = "penwright_address_book_module";

// What reading the enabled address books hands back, on the calling thread, book by book.
struct PenwrightAddressBookReader {
    void* context;
    // One contact of the book `bookUid`, as a vCard 3.0 text.
    void (*card)(void* context, const char* bookUid, const char* vcard);
    // The book was read whole (its cards were handed over before this).
    void (*bookRead)(void* context);
    // The book could not be read: its display name and why.
    void (*bookFailed)(void* context, const char* displayName, const char* reason);
};

struct PenwrightAddressBookModule {
    unsigned version;
    // Reaches the desktop's source registry within the timeout, once the caller has seen it answer
    // on the bus: a handle, or null with `*error` set to a text the caller frees with `freeText`.
    void* (*connect)(int registryTimeoutMilliseconds, char** error);
    void (*disconnect)(void* registry);
    // Reads every enabled address book, each bounded by the timeout.
    void (*readBooks)(void* registry, int bookTimeoutMilliseconds,
                      const PenwrightAddressBookReader* reader);
    void (*freeText)(char* text);
};

using PenwrightAddressBookModuleEntry = const PenwrightAddressBookModule* (*)();
}
