# Sourced by the scripts after percakapan.sh: `jawab_kuis N TUNGGU` starts the quiz and answers N questions
# with A as a child would, on past the final panel and each answer's feedback; after the q-th answer it
# calls `TUNGGU q`, which waits until that answer is recorded.
jawab_kuis() {
    local n=$1 tunggu=$2 q
    ask "load kuis"
    ask "tap Canvas/cara_bermain/panel/mulai"
    for ((q = 1; q <= n; q++)); do
        ask "wait 1"
        ask "tap Canvas/kuis/A"
        "$tunggu" "$q"
        ask "wait 1.2"
        ask "active Canvas/hasil_akhir"
        [[ $jawaban == true ]] && ask "load kuis"
        ask "active Canvas/kuis/feed_benar"
        if [[ $jawaban == true ]]; then ask "tap Canvas/kuis/feed_benar/lanjut"; else ask "tap Canvas/kuis/feed_salah/lanjut"; fi
    done
}
