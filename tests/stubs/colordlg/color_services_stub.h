// What the colour dialog stand-in of VARNEL_U records and answers; shared with the tests.
#pragma once
#include "plat/types.h"

struct ColorServicesRecord {
    LONG nConstraintAnswer;     // what DoConstraints answers
    int nConstraintCalls;
    WORD wLastConstraintCtrl;
    void* pLastToolWnd;
    int nHintCalls;
    LONG nLastHintId;
    int nDispStringCalls;       // both display-string services
    int nIconDraws;
    int nToolWnds;
    BOOL bDLManagerInstalled;
    // MyDialogBox runs no dialog: it records the template and answers nDialogAnswer.
    int nDialogCalls;
    int nLastTemplate;
    INT_PTR nDialogAnswer;
};
