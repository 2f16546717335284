// What `drvhost print --set` accepts for a queue, taken from the driver's own answers
// (DeviceCapabilities), so that a value the model does not offer is refused with the ones it does,
// and `drvhost options` lists the same.
#pragma once
#include "plat/win.h"

#include <string>
#include <vector>

namespace drvhost {

struct OfferedValue {
    std::string name;   // as a user types it
    LONG number;        // as the DEVMODE holds it
};
struct SettingOffer {
    std::string key;
    std::vector<OfferedValue> values;   // empty when the setting takes a range
    LONG min = 0, max = 0;
    std::string current;                // the queue's own value
    std::string allowed() const;        // "portrait, landscape" or "1 to 9999"
};

// Each --set key with its allowed values and the queue's current value.
bool offered_settings(const std::string& printer, std::vector<SettingOffer>* out, std::string* err);

// Checks each KEY=VALUE of `sets`, already applied to `d`, against what the queue offers; a form
// name also selects its paper. False with `err` naming the setting and the allowed values.
bool check_print_settings(const std::string& printer, const std::vector<std::string>& sets, DEVMODEW& d,
                          std::string* err);

// Why a KEY=VALUE that the job's settings cannot take was refused: for a key the queue answers for, the values it
// offers; for an unknown key, the keys there are. `why` is the reason found so far ("bad setting ...").
std::string refused_setting(const std::string& printer, const std::string& kv, const std::string& why);

}  // namespace drvhost
