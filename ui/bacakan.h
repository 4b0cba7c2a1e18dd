#pragma once

#include "platform/controls/label.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

#include <string>
#include <vector>

namespace kr {

// Reads texts aloud: the component of every speaker button. What it reads is data: `teks` first, then the
// text of each label in `sumber` that is shown and has words (not a placeholder like "???"), each after
// its entry in `awalan` (the letters "A", "B", … of the options). `baca` gives that, in the words the number
// reader makes of it, to the voice at the volume "voicevolume"; while those words are heard `tanda_bicara`
// shows and pulses. With `otomatis`, while the setting "bacakan_otomatis" is 1, it reads by itself whenever
// what it would read changes while it is shown (and when it is shown). Without a voice it hides its object;
// hiding it stops what it is saying. While `tunggu` is shown (a panel in front of the game), reading by
// itself waits, and what changed meanwhile is read once the panel has gone.
class bacakan : public component {
  public:
    std::string teks;
    std::vector<label*> sumber;
    std::vector<std::string> awalan;
    bool otomatis = false;
    object* tanda_bicara = nullptr;
    object* tunggu = nullptr;

    void start() override;
    void on_enable() override;
    void on_disable() override;
    void update() override;
    void baca();
    void berhenti();
    // What it would read now, before the number reader.
    std::string isi() const;

  private:
    bool sedang_bicara() const;

    std::string diucapkan_;
    std::string isi_otomatis_;
    bool otomatis_nyala_ = false;
};

} // namespace kr
