// The 70 entry points of the bidirectional library in their binding order; nothing else lives here.
#pragma once

// X(slot name) in binding order: the slot index is the position.
#define BDC_ENTRY_POINTS(X) \
    X(BdcGetLibVersion) \
    X(BdcGetDevIpAddress) \
    X(BdcGetDevCommInfo) \
    X(BdcGetDevName) \
    X(BdcGetDevNameEx) \
    X(BdcGetDevMemoryCapacity) \
    X(BdcGetDevFirmwareVersion) \
    X(BdcGetDevOptionInfo) \
    X(BdcGetDevInputTrayInfo) \
    X(BdcGetDevInputTrayInfoEx) \
    X(BdcGetDevEntryPaperName) \
    X(BdcGetDevEntryCustomPaper) \
    X(BdcGetDevPaperProfileInfo) \
    X(BdcGetDevOutputTrayInfo) \
    X(BdcGetDevMediaPathInfo) \
    X(BdcGetDevFinisherInfo) \
    X(BdcGetDevStatus) \
    X(BdcBeginDevEventNotify) \
    X(BdcEndDevEventNotify) \
    X(BdcBeginNotifyPrint) \
    X(BdcGetDevJobHistoryList) \
    X(BdcEndNotifyPrint) \
    X(BdcBeginNotifyJobCompletion) \
    X(BdcGetReceiveAddress) \
    X(BdcEndNotifyJobCompletion) \
    X(BdcGetDevFullBleedInfo) \
    X(BdcGetDevToneCurveDefInfo) \
    X(BdcGetDevCCDefaultInfo) \
    X(BdcGetCPDevLinkInfo) \
    X(BdcGetDevCPRGBDefProfileInfo) \
    X(BdcGetDevCPDestProfileInfo) \
    X(BdcGetDevColorConfigDefInfo) \
    X(BdcGetDevCMProfileInfo) \
    X(BdcGetDevToneCurveInfo) \
    X(BdcGetDevColorConfigInfo) \
    X(BdcGetDevEngineScreenInfo) \
    X(BdcGetDevCommInfoEx) \
    X(BdcGetDevName2) \
    X(BdcGetDevNameEx2) \
    X(BdcGetDevMemoryCapacity2) \
    X(BdcGetDevFirmwareVersion2) \
    X(BdcGetDevOptionInfo2) \
    X(BdcGetDevInputTrayInfo2) \
    X(BdcGetDevInputTrayInfoEx2) \
    X(BdcGetDevOutputTrayInfo2) \
    X(BdcGetDevMediaPathInfo2) \
    X(BdcGetDevFinisherInfo2) \
    X(BdcGetDevStatus2) \
    X(BdcGetDevJobHistoryList2) \
    X(BdcGetDevEntryPaperName2) \
    X(BdcGetDevEntryCustomPaper2) \
    X(BdcGetDevPaperProfileInfo2) \
    X(BdcGetDevPaperProfileInfoEx2) \
    X(BdcGetDevFullBleedInfo2) \
    X(BdcGetDevToneCurveDefInfo2) \
    X(BdcGetDevCCDefaultInfo2) \
    X(BdcGetCPDevLinkInfo2) \
    X(BdcGetDevCPRGBDefProfileInfo2) \
    X(BdcGetDevCPDestProfileInfo2) \
    X(BdcGetDevColorConfigDefInfo2) \
    X(BdcGetDevCMProfileInfo2) \
    X(BdcGetDevToneCurveInfo2) \
    X(BdcGetDevColorConfigInfo2) \
    X(BdcGetDevEngineScreenInfo2) \
    X(BdcGetDevOptionalCompConfigID) \
    X(BdcGetDevElementToneCurveDefault2) \
    X(BdcGetDevNetGeneralInfo) \
    X(BdcSendWOL) \
    X(BdcGetDevExpandTrayInfoEx) \
    X(BdcGetDevExpandTrayInfoEx2) 

// Each entry point becomes a constant whose value is its place in the list: Slot_BdcGetLibVersion
// is 0, Slot_BdcGetDevName is 3 and Slot_BdcGetDevExpandTrayInfoEx2 is 69. kBdcSlotCount comes
// last and so equals the number of entries. Inserting a name in the middle shifts the slots after
// it.
enum BdcSlot : int {
#define BDC_SLOT(n) Slot_##n,
    BDC_ENTRY_POINTS(BDC_SLOT)
#undef BDC_SLOT
    kBdcSlotCount
};
// Catches an entry added or dropped by accident. It can't see two entries swapped, so the order
// has to be kept by hand.
static_assert(kBdcSlotCount == 70);

// Expanded from the same list as the slots, so a slot indexes its own name and the two can't drift
// apart: kBdcEntryNames[Slot_BdcGetDevName] is "BdcGetDevName", without the Slot_ prefix. The text
// comes straight from the list, so correcting the spelling there changes both the string and the
// constant.
inline constexpr const char* kBdcEntryNames[kBdcSlotCount] = {
#define BDC_NAME(n) #n,
    BDC_ENTRY_POINTS(BDC_NAME)
#undef BDC_NAME
};
