// The page store: memory chunks that never move, or a temporary file private to the user.
#include "drender/pagestore/page_store.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "plat/files.h"
#include "plat/security.h"

namespace {

// Folders longer than this leave no room for the store's own folder and name in MAX_PATH units.
constexpr DWORD kMaxTempFolder = 246 - 40;
// Names tried when a random name is already taken, which only a full folder of stale stores explains.
constexpr DWORD kNameTries = 8;
// Owner only, for the folder that holds the store with its passwords.
constexpr char16_t kOwnerOnly[] = u"D:P(A;OICI;FA;;;OW)";

void FreeChunks(PageStore* s) {
    if (s->ppChunks) {
        for (WORD i = 0; i < s->nChunks; ++i) GlobalFree(s->ppChunks[i]);
        GlobalFree(s->ppChunks);
    }
    s->ppChunks = nullptr;
    s->nChunks = 0;
    s->cbCapacity = 0;
}

// The end of a stretch, or false when it would pass the 32-bit address range.
bool EndOf(DWORD offset, DWORD count, DWORD* end) {
    if (count > 0xFFFFFFFFu - offset) return false;
    *end = offset + count;
    return true;
}

bool Seek(HANDLE h, DWORD offset) {
    LARGE_INTEGER at{};
    at.QuadPart = offset;
    return SetFilePointerEx(h, at, nullptr, FILE_BEGIN) != FALSE;
}

// Sixteen hexadecimal digits no other user can guess.
void AppendRandom(WCHAR* out, size_t* at) {
    std::random_device rd;
    for (int i = 0; i < 4; ++i) {
        const unsigned v = rd();
        for (int k = 0; k < 4; ++k) out[(*at)++] = WCHAR("0123456789abcdef"[(v >> (4 * k)) & 15]);
    }
}

// The folder part of a store's name: the last separator's place, or 0 when there is none.
size_t FolderEnd(const WCHAR* name) {
    size_t end = 0;
    for (size_t i = 0; name[i]; ++i)
        if (name[i] == u'\\' || name[i] == u'/') end = i;
    return end;
}

// Held for as long as the store's writer lives: a later job tells by it a store that a killed job left.
bool LockStore(HANDLE h) {
    OVERLAPPED whole{};
    return LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 0xFFFFFFFFu, 0xFFFFFFFFu,
                      &whole) != FALSE;
}

// Removes the stores of jobs killed on the way, with the job headers and pages they hold: a store nobody holds
// locked has no writer any more. Stores of other users are in folders this user cannot enter.
void SweepLeftStores() {
    WCHAR temp[MAX_PATH] = {};
    const DWORD n = GetTempPathW(MAX_PATH, temp);
    if (n == 0 || n > kMaxTempFolder) return;
    std::u16string base(temp, n);
    const char16_t sep = base.back() == u'/' ? u'/' : u'\\';
    if (base.back() != u'/' && base.back() != u'\\') base += sep;
    WIN32_FIND_DATAW folder{};
    HANDLE folders = FindFirstFileW((base + u"VARNEL_X.*").c_str(), &folder);
    if (folders == INVALID_HANDLE_VALUE) return;
    do {
        if (!(folder.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        const std::u16string dir = base + folder.cFileName;
        bool removed = false;
        WIN32_FIND_DATAW file{};
        HANDLE files = FindFirstFileW((dir + sep + u"tq*.tmp").c_str(), &file);
        if (files == INVALID_HANDLE_VALUE) continue;
        do {
            const std::u16string path = dir + sep + file.cFileName;
            HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                   nullptr);
            if (h == INVALID_HANDLE_VALUE) continue;   // this process's own stores are not shared for writing
            const bool orphan = LockStore(h);
            CloseHandle(h);
            if (orphan && DeleteFileW(path.c_str())) removed = true;
        } while (FindNextFileW(files, &file));
        FindClose(files);
        // A folder whose store was just made and not yet written is left: its writer may be about to fill it.
        if (removed) RemoveDirectoryW(dir.c_str());
    } while (FindNextFileW(folders, &folder));
    FindClose(folders);
}

// The job store holds the job header with its passwords. Its folder is made new under a name nobody can
// guess, readable by its owner only, so that no other user can hold the name beforehand or look inside.
bool CreateStoreFile(PageStore* s) {
    SweepLeftStores();
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kOwnerOnly, SDDL_REVISION_1, &sd, nullptr)) return false;
    SECURITY_ATTRIBUTES sa{sizeof sa, sd, FALSE};
    bool made = false;
    for (DWORD k = 0; k < kNameTries && !made; ++k) {
        if (!MakePageStoreFileName(s->szFileName)) break;
        const size_t end = FolderEnd(s->szFileName);
        const WCHAR sep = s->szFileName[end];
        s->szFileName[end] = 0;
        const BOOL folder = CreateDirectoryW(s->szFileName, &sa);
        const DWORD e = GetLastError();
        s->szFileName[end] = sep;
        if (!folder) {
            if (e == ERROR_ALREADY_EXISTS) continue;
            break;
        }
        s->hFile = CreateFileW(s->szFileName, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_TEMPORARY, nullptr);
        made = s->hFile != INVALID_HANDLE_VALUE;
        // Where the file system locks nothing, a sweep cannot lock the store either, and leaves it.
        if (made) LockStore(s->hFile);
        if (!made) {
            s->szFileName[end] = 0;
            RemoveDirectoryW(s->szFileName);
            break;
        }
    }
    LocalFree(sd);
    return made;
}

// The store's file and the folder made for it.
void DeleteStoreFile(PageStore* s) {
    DeleteFileW(s->szFileName);
    const size_t end = FolderEnd(s->szFileName);
    if (!end) return;
    WCHAR folder[MAX_PATH];
    std::memcpy(folder, s->szFileName, end * sizeof(WCHAR));
    folder[end] = 0;
    RemoveDirectoryW(folder);
}

}  // namespace

BOOL MakePageStoreFileName(WCHAR out[MAX_PATH]) {
    WCHAR folder[MAX_PATH] = {};
    const DWORD n = GetTempPathW(MAX_PATH, folder);
    if (n == 0 || n > kMaxTempFolder) return FALSE;
    // The folder ends with its separator, which the store's own folder uses too.
    const WCHAR sep = folder[n - 1] == u'/' ? u'/' : u'\\';
    std::memcpy(out, folder, n * sizeof(WCHAR));
    size_t i = n;
    if (folder[n - 1] != sep) out[i++] = sep;
    for (const char16_t* p = u"VARNEL_X."; *p; ++p) out[i++] = *p;
    AppendRandom(out, &i);
    out[i++] = sep;
    out[i++] = u't', out[i++] = u'q';
    AppendRandom(out, &i);
    for (const char16_t* p = u".tmp"; *p; ++p) out[i++] = *p;
    out[i] = 0;
    return TRUE;
}

PageStore* PageStoreCreate(DWORD /*id*/, SHORT kind) {
    auto* s = static_cast<PageStore*>(GlobalAlloc(GPTR, sizeof(PageStore)));
    if (!s) return nullptr;
    if (kind == kPageStoreFile) {
        s->nKind = kPageStoreFile;
        if (!CreateStoreFile(s)) {
            GlobalFree(s);
            return nullptr;
        }
        return s;
    }
    s->nKind = kPageStoreMemory;
    s->ppChunks = static_cast<BYTE**>(GlobalAlloc(GPTR, sizeof(BYTE*)));
    if (s->ppChunks) s->ppChunks[0] = static_cast<BYTE*>(GlobalAlloc(GPTR, kPageStoreChunk));
    if (!s->ppChunks || !s->ppChunks[0]) {
        if (s->ppChunks) GlobalFree(s->ppChunks);
        GlobalFree(s);
        return nullptr;
    }
    s->nChunks = 1;
    s->cbCapacity = kPageStoreChunk;
    return s;
}

void PageStoreReset(PageStore* s, BOOL keep) {
    if (!s) return;
    s->cbLength = 0;
    if (s->nKind == kPageStoreFile) {
        if (s->hFile == INVALID_HANDLE_VALUE || !s->hFile) return;
        if (keep) {
            if (Seek(s->hFile, 0)) SetEndOfFile(s->hFile);
            return;
        }
        CloseHandle(s->hFile);
        s->hFile = INVALID_HANDLE_VALUE;
        DeleteStoreFile(s);
        return;
    }
    if (!keep) FreeChunks(s);
}

void PageStoreRelease(PageStore* s) {
    if (!s) return;
    PageStoreReset(s, FALSE);
    GlobalFree(s);
}

BOOL PageStoreGrow(PageStore* s, DWORD size) {
    if (!s || s->nKind == kPageStoreFile) return FALSE;
    const ULONGLONG want = (ULONGLONG(size) + kPageStoreChunk - 1) / kPageStoreChunk;
    // The count is 16 bits: a store that would need more chunks than it can count does not grow.
    if (want > 0xFFFF) return FALSE;
    const WORD count = std::max<WORD>(s->nChunks, WORD(want));
    if (count == s->nChunks) return TRUE;
    auto* table = static_cast<BYTE**>(GlobalAlloc(GPTR, count * sizeof(BYTE*)));
    if (!table) return FALSE;
    if (s->ppChunks) std::memcpy(table, s->ppChunks, s->nChunks * sizeof(BYTE*));
    for (WORD i = s->nChunks; i < count; ++i) {
        table[i] = static_cast<BYTE*>(GlobalAlloc(GPTR, kPageStoreChunk));
        if (!table[i]) {
            for (WORD j = s->nChunks; j < i; ++j) GlobalFree(table[j]);
            GlobalFree(table);
            return FALSE;
        }
    }
    if (s->ppChunks) GlobalFree(s->ppChunks);
    s->ppChunks = table;
    s->nChunks = count;
    s->cbCapacity = DWORD(count) * kPageStoreChunk;
    return TRUE;
}

BOOL PageStoreWrite(PageStore* s, DWORD offset, const void* bytes, DWORD count) {
    DWORD end = 0;
    if (!s || !bytes || count == 0) return FALSE;
    // A recording that would pass 4 GB fails instead of wrapping round to the store's start.
    if (!EndOf(offset, count, &end)) return FALSE;
    const BYTE* p = static_cast<const BYTE*>(bytes);
    if (s->nKind != kPageStoreFile && end <= s->cbCapacity && offset / kPageStoreChunk == (end - 1) / kPageStoreChunk) {
        // The common small write of a recording: within one chunk.
        std::memcpy(s->ppChunks[offset / kPageStoreChunk] + offset % kPageStoreChunk, p, count);
        if (end > s->cbLength) s->cbLength = end;
        return TRUE;
    }
    if (s->nKind == kPageStoreFile) {
        if (!Seek(s->hFile, offset)) return FALSE;
        for (DWORD done = 0; done < count;) {
            DWORD n = 0;
            if (!WriteFile(s->hFile, p + done, count - done, &n, nullptr) || n == 0) return FALSE;
            done += n;
        }
    } else {
        if (end > s->cbCapacity && !PageStoreGrow(s, end)) return FALSE;
        for (DWORD at = offset, done = 0; done < count;) {
            const DWORD in = at % kPageStoreChunk, n = std::min(count - done, kPageStoreChunk - in);
            std::memcpy(s->ppChunks[at / kPageStoreChunk] + in, p + done, n);
            at += n, done += n;
        }
    }
    s->cbLength = std::max(s->cbLength, end);
    return TRUE;
}

BOOL PageStoreRead(PageStore* s, DWORD offset, void* buffer, DWORD count, DWORD* read) {
    if (!s || !buffer || offset >= s->cbLength || count == 0) return FALSE;
    BYTE* p = static_cast<BYTE*>(buffer);
    DWORD done = 0;
    if (s->nKind == kPageStoreFile) {
        if (!Seek(s->hFile, offset)) return FALSE;
        while (done < count) {
            DWORD n = 0;
            if (!ReadFile(s->hFile, p + done, count - done, &n, nullptr)) return FALSE;
            if (n == 0) break;
            done += n;
        }
    } else {
        const DWORD total = std::min(count, s->cbLength - offset);
        for (DWORD at = offset; done < total;) {
            const DWORD in = at % kPageStoreChunk, n = std::min(total - done, kPageStoreChunk - in);
            std::memcpy(p + done, s->ppChunks[at / kPageStoreChunk] + in, n);
            at += n, done += n;
        }
    }
    if (read) *read = done;
    return TRUE;
}

BOOL PageStoreCopy(PageStore* src, DWORD offset, PageStore* dst, DWORD destOffset, DWORD count) {
    if (!src || !dst || offset >= src->cbLength) return FALSE;
    if (src->nKind != kPageStoreFile) {
        // Memory chunks are written out where they lie, without a pass through a copy buffer.
        DWORD done = 0;
        for (const DWORD total = std::min(count, src->cbLength - offset); done < total;) {
            const DWORD at = offset + done, in = at % kPageStoreChunk;
            const DWORD n = std::min(total - done, kPageStoreChunk - in);
            if (!PageStoreWrite(dst, destOffset + done, src->ppChunks[at / kPageStoreChunk] + in, n)) return FALSE;
            done += n;
        }
        return done == count ? TRUE : FALSE;
    }
    auto* buffer = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, kPageStoreChunk));
    if (!buffer) return FALSE;
    DWORD done = 0;
    while (done < count) {
        DWORD n = 0;
        if (!PageStoreRead(src, offset + done, buffer, std::min(count - done, kPageStoreChunk), &n) || n == 0 ||
            !PageStoreWrite(dst, destOffset + done, buffer, n))
            break;
        done += n;
    }
    GlobalFree(buffer);
    return done == count ? TRUE : FALSE;
}
