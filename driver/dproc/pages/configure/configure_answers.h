// What the Configure page does with the device's answers: the installed options, the encryption key and
// the paper in each tray, mapped onto the sheet's device block. The device's answers are outside input:
// a key that names nothing leaves the value, texts are read within their fields. None of these touch a
// window, so the page runs them and then refreshes its controls.
#pragma once
#include "common/sheet_state.h"
#include "common/devdmode.h"
#include "dproc/services/device/dev_option_request.h"
#include "plat/win.h"

struct DeviceOptionDef;
// Row i of the model's device options, and choice pos of a row's list; null when there is none.
const DeviceOptionDef* DevOptionRow(DWORD i);
const OptionItem* DevOptionChoiceAt(const DeviceOptionDef& d, DWORD pos);
DWORD DevOptionChoiceCount(const DeviceOptionDef& d);

// The answered choice of each option row stored as its position in the row's choice list; TRUE when a
// value changed.
BOOL MapDevOptionAnswers(const DevOptionRequest* pReq, DevOption* pDevOption);

// The key record of a request that fetched one (and a model with the encryption key): the work area's
// acquired key and origin, and UseEncryptionKey set exactly for a user-defined key. TRUE when the answer
// counts as a change: the key differs from the stored one (letter case ignored) or UseEncryptionKey
// moved. *pbUseChanged tells the page to refresh its check box.
BOOL MapDevEncryptionKeyAnswer(HANDLE hPrinter, const DevOptionRequest* pReq, DevOption* pDevOption,
                               SheetWorkArea* pWork, BOOL* pbUseChanged);

// The paper the device reported in each requested tray, into tray entry i for request row i, within the
// model's media-type lists and the kind of its Paper Setting dialog.
void MapDevTrayValues(const DevOptionRequest* pReq, DevOption* pDevOption);
// The device's custom papers (when asked and the model keeps them) with the trays that hold them, stored
// at once unless a Refresh left them for the apply; then the trays' paper.
void MapDevTrayAnswers(HANDLE hPrinter, const char* pszAddress, BOOL bFetchCustomPapers,
                       const DevOptionRequest* pReq, DevOption* pDevOption, SheetWorkArea* pWork);
// Queries the device's custom papers and rebuilds the sheet's list from the answer; the list stays as it
// was when the device does not answer.
void AcquireDevCustomPapers(const char* pszAddress, HANDLE hPrinter);
// The device list and the user papers of the model written as the printer's custom paper data.
void StoreDevCustomPapers(HANDLE hPrinter);

// The inserter trays (PITray, PBTray) show no colour and the "Punch_OFF" hole state, on a model that
// reads the device's information for them.
void ResetInserterTrayEntries(DevOption* pDevOption);
// TrayNameEmpty of each tray entry: 1 where its paper name is empty.
void MarkEmptyTrayNames(DevOption* pDevOption);

// After option row nRow (an OpInTray option) was chosen: an enabled tray enables the trays numbered below
// it, a disabled one disables those above. TRUE when another option changed.
BOOL SyncInTrayOptions(DevOption* pDevOption, DWORD nRow);

// The AuthType word of the DevUserAuthentication choice: 1 off, 2 by a server, 3 by the machine, 4
// through an intermediate server, 0 for anything else.
DWORD GetDevAuthTypeCode(const DevOption* pDevOption);

// The printer's web page for the web-connection value and the device address: only value 0 opens the
// page of the address; any other value, an empty address or one that is no host name or address opens
// nothing (FALSE).
BOOL BuildDevWebPageUrl(BYTE nViewmark, const char* pszAddress, LPWSTR pszUrl, DWORD cchUrl);

// The stored key (decrypted EncryptionKeyData), at most 20 characters.
void ReadStoredEncryptionKey(HANDLE hPrinter, const DevOption* pDevOption, char szKey[21]);
// The key text (at most 72 characters) encrypted into EncryptionKeyData and its length; the work area's
// typed key takes its first 20 characters.
void StoreEncryptionKeyText(HANDLE hPrinter, const char* pszText, DevOption* pDevOption, SheetWorkArea* pWork);
