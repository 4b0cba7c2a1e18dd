#pragma once

namespace kr {

class component;
class myads;

// Whether ads may run now: the setting "ads" reads 0 (a missing key, or a run without a settings store,
// reads so too).
bool iklan_menyala(const component& c);

// The ad manager on the object "myads", or null when there is none.
myads* cari_myads(const component& c);

// Calls an operation of the ad manager on "myads"; nothing happens when there is none.
void panggil_myads(const component& c, void (myads::*operasi)());
// The same, when the trigger's condition holds and ads are on.
void panggil_jika_iklan_menyala(const component& c, bool syarat, void (myads::*operasi)());

} // namespace kr
