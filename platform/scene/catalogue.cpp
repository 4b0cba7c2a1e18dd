#include "platform/scene/catalogue.h"

namespace kr {

namespace {

json_tree argument_of(const op_desc& op) {
    switch (op.arg) {
    case arg_kind::none:
        return nullptr;
    case arg_kind::boolean:
        return "a flag";
    case arg_kind::integer:
        return "a 32-bit integer";
    case arg_kind::real:
        return "a number";
    case arg_kind::text:
        return "a text";
    case arg_kind::object_ref:
        return "an object";
    case arg_kind::component_ref:
        return "an object with a " + op.arg_type;
    }
    return nullptr;
}

} // namespace

json_tree catalogue(const registry& types) {
    json_tree all = json_tree::array();
    for (const component_type* t : types.all()) {
        json_tree fields = json_tree::array();
        for (const field_desc& f : t->fields) {
            fields.push_back({{"name", f.name}, {"kind", f.kind}});
        }
        json_tree operations = json_tree::array();
        for (const op_desc& op : t->ops) {
            operations.push_back({{"name", op.name}, {"argument", argument_of(op)}});
        }
        all.push_back({{"type", t->name}, {"file", t->file}, {"fields", fields}, {"operations", operations}});
    }
    return all;
}

} // namespace kr
