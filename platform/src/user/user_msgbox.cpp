// Message boxes answered from a script, each kept in a transcript for the test or host to read.
#include <deque>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "plat/user.h"
#include "user_internal.h"

namespace {

// Answers message boxes without showing anything and records each one. MessageBoxW takes its
// answer from a waiting script step, else from the queue filled by PlatScriptMessageBoxAnswer,
// else from the style's default button, and adds caption, text, style and answer to the
// transcript. The answers and the transcript share one lock, and PlatResetMessageBoxes empties
// both.
struct Shown {
    std::u16string caption, text;
    PlatMessageBoxRecord record;
};

struct Boxes {
    std::mutex lock;
    std::deque<int> answers;
    std::vector<Shown> transcript;
};

Boxes& boxes()
{
    static Boxes* b = new Boxes;   // never destroyed: boxes may be shown from detach code at exit
    return *b;
}

// The answer of a user who presses Enter: the button the style makes the default.
int default_answer(UINT uType)
{
    // One row for each button set, its buttons from left to right. Short rows repeat a button they
    // have, so a default past the last still gives a valid answer.
    static const int kButtons[][3] = {
        {IDOK, IDOK, IDOK},             // MB_OK
        {IDOK, IDCANCEL, IDCANCEL},     // MB_OKCANCEL
        {IDABORT, IDRETRY, IDIGNORE},   // MB_ABORTRETRYIGNORE
        {IDYES, IDNO, IDCANCEL},        // MB_YESNOCANCEL
        {IDYES, IDNO, IDNO},            // MB_YESNO
        {IDRETRY, IDCANCEL, IDCANCEL},  // MB_RETRYCANCEL
    };
    const UINT type = uType & MB_TYPEMASK;
    if (type >= sizeof kButtons / sizeof kButtons[0])
        return IDOK;
    // Which button is the default, counted from 0. MB_YESNO with MB_DEFBUTTON2 gives row 4 and
    // column 1, so IDNO; an index above 2 falls back to the first button.
    const UINT def = (uType >> 8) & 0xF;
    return kButtons[type][def > 2 ? 0 : def];
}

std::u16string text_of(LPCWSTR psz)
{
    return psz ? std::u16string(psz) : std::u16string();
}

void copy_cut(LPWSTR pszDest, DWORD cchDest, const std::u16string& s)
{
    if (!pszDest || cchDest == 0)
        return;
    // The size counts the closing zero: "Hello" into 4 characters becomes "Hel".
    const size_t n = s.size() < cchDest - 1 ? s.size() : cchDest - 1;
    s.copy(pszDest, n);
    pszDest[n] = 0;
}

}  // namespace

PLAT_EXPORT int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType)
{
    try {
        // A script step waiting for this box comes before the queued answers.
        int scripted = 0;
        const bool fromScript = user::script_box_answer(&scripted);
        Boxes& b = boxes();
        std::lock_guard<std::mutex> g(b.lock);
        int answer = default_answer(uType);
        if (fromScript) {
            // The queued answers are left untouched for later boxes.
            answer = scripted;
        } else if (!b.answers.empty()) {
            answer = b.answers.front();
            b.answers.pop_front();
        }
        b.transcript.push_back(Shown{text_of(lpCaption), text_of(lpText), PlatMessageBoxRecord{uType, answer, hWnd}});
        const std::string n = std::to_string(answer);
        user::script_log(u"box " + std::u16string(n.begin(), n.end()) + u" '" + text_of(lpCaption) + u"'");
        return answer;
    } catch (const std::bad_alloc&) {
        // Keeps the exception from leaving an exported function; 0 is no button's id, so callers
        // can tell it from an answer.
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
}

PLAT_EXPORT BOOL PlatScriptMessageBoxAnswer(int nAnswer)
{
    // Takes the ids from IDOK (1) to IDNO (7) without checking that the box to come has that
    // button.
    if (nAnswer < IDOK || nAnswer > IDNO) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    try {
        Boxes& b = boxes();
        std::lock_guard<std::mutex> g(b.lock);
        b.answers.push_back(nAnswer);
        return TRUE;
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
}

PLAT_EXPORT void PlatResetMessageBoxes()
{
    Boxes& b = boxes();
    std::lock_guard<std::mutex> g(b.lock);
    b.answers.clear();
    b.transcript.clear();
}

PLAT_EXPORT DWORD PlatGetMessageBoxCount()
{
    Boxes& b = boxes();
    std::lock_guard<std::mutex> g(b.lock);
    return DWORD(b.transcript.size());
}

// Boxes are numbered from 0 in the order shown. Every output is optional, and an index past the
// end leaves them all unwritten.
PLAT_EXPORT BOOL PlatGetMessageBox(DWORD i, PlatMessageBoxRecord* pRecord, LPWSTR pszCaption, DWORD cchCaption,
                                   LPWSTR pszText, DWORD cchText)
{
    Boxes& b = boxes();
    std::lock_guard<std::mutex> g(b.lock);
    if (i >= b.transcript.size()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const Shown& s = b.transcript[i];
    if (pRecord)
        *pRecord = s.record;
    copy_cut(pszCaption, cchCaption, s.caption);
    copy_cut(pszText, cchText, s.text);
    return TRUE;
}
