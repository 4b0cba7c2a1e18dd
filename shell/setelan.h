#pragma once

namespace kr {

class component;
class settings_store;

// The settings store of the game a component runs in; null only in a runtime that was given none.
settings_store* setelan(const component& c);

} // namespace kr
