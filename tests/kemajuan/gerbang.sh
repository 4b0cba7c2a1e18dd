# Sourced by the report's scripts after percakapan.sh: `lewati_gerbang` types the product the grown-up
# gate of the scene laporan asks for and presses Masuk, as a parent would.
lewati_gerbang() {
    local product
    ask "get Canvas/gerbang gerbang_laporan kunci"
    product=$jawaban
    ask "tap Canvas/gerbang/isian"
    ask "type Canvas/gerbang/isian $product"
    ask "tap Canvas/gerbang/masuk"
    ask "frames 2"
}
