// Keyed stores under the state directory: the registry hives and the spooler's
// job table share one file format and one locked, atomic update path.
#pragma once
#include "plat/types.h"
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plat::reg {

struct Value {
    std::u16string name;
    DWORD type = 0;
    std::string data;
};

// One key: values in the order they were first set, subkeys sorted by folded name.
struct Node {
    std::u16string name;
    std::vector<Value> values;
    std::vector<Node> subkeys;

    Node* sub(std::u16string_view name);
    const Node* sub(std::u16string_view name) const;
    Node& add_sub(std::u16string_view name);   // returns the existing one when present
    bool remove_sub(std::u16string_view name);
    const Value* value(std::u16string_view name) const;
    void set_value(std::u16string_view name, DWORD type, std::string data);
    bool remove_value(std::u16string_view name);
    const Node* walk(const std::vector<std::u16string>& path) const;
    Node* walk(const std::vector<std::u16string>& path);
};

// The registry's limits on names, in UTF-16 units.
inline constexpr size_t kMaxKeyNameCch = 255;
inline constexpr size_t kMaxValueNameCch = 16383;

// Names compare without regard to case, as the registry does.
std::u16string fold(std::u16string_view s);
bool same_name(std::u16string_view a, std::u16string_view b);

// Splits "A\B\C" into its parts. A trailing separator is allowed; an empty part,
// a leading separator or a part over 255 characters is not.
bool split_path(std::u16string_view path, std::vector<std::u16string>& parts);

// The relative store paths below the state directory.
std::string machine_store();
std::string user_store(const std::string& sidText);
std::string jobs_store();
bool user_store_exists(const std::string& sidText);
std::vector<std::string> user_store_sids();

// Runs fn over the current contents under a shared lock. Returns fn's code, or
// ERROR_REGISTRY_CORRUPT when the file is damaged, ERROR_CANTREAD when it cannot
// be read. A store that does not exist yet is empty.
DWORD store_view(const std::string& store, const std::function<DWORD(const Node&)>& fn);
// Runs fn under an exclusive lock and writes the result back atomically when fn
// returns ERROR_SUCCESS and set `changed`. A damaged file is never overwritten, and a tree that
// the reader would refuse (a name beyond the limits, keys nested too deep) is never written:
// ERROR_INVALID_PARAMETER, and the store stays as it was.
DWORD store_edit(const std::string& store, const std::function<DWORD(Node&, bool& changed)>& fn);

// Store file image, for the readers and their tests.
std::string serialize(const Node& root);
DWORD parse(const std::string& image, Node& root);

// Values in the store's byte form.
inline std::string u16_bytes(const std::u16string& s, bool terminate = true) {
    std::string out(reinterpret_cast<const char*>(s.data()), s.size() * 2);
    if (terminate) out.append(2, '\0');
    return out;
}
std::u16string bytes_u16(const std::string& data);   // up to the first null unit
std::string dword_bytes(DWORD v);
DWORD bytes_dword(const std::string& data, DWORD fallback = 0);

}  // namespace plat::reg
