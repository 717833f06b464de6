#include "asset_table_source.hpp"

#include <cstdio>

namespace quillomore::embed {
namespace {

// A C++ string literal of any bytes. Escapes are always three octal digits, the most an octal
// escape takes, so a digit after one stays a character of its own.
std::string string_literal(std::string_view text) {
    std::string literal = "\"";
    for (const unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            std::string_view("/._-~+=' ").find(static_cast<char>(c)) != std::string_view::npos) {
            literal += static_cast<char>(c);
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\%03o", c);
            literal += escaped;
        }
    }
    return literal + "\"";
}

void append_bytes(std::string& out, std::string_view bytes) {
    char cell[8];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(cell, sizeof cell, "%u,", static_cast<unsigned>(static_cast<unsigned char>(bytes[i])));
        out += cell;
        if (i % 24 == 23) out += '\n';
    }
}

}  // namespace

std::string asset_table_source(const std::vector<EncodedFile>& files, const std::vector<PageScripts>& pages) {
    std::string out =
        "// Generated at build time by quillomore-embed-assets from the page folder. Do not edit.\n"
        "#include \"app/assets/asset_table.hpp\"\n\n"
        "namespace quillomore::assets {\nnamespace {\n\n";
    for (std::size_t i = 0; i < files.size(); ++i) {
        out += "// " + string_literal(files[i].path) + "\n";
        out += "constexpr std::uint8_t k_file_" + std::to_string(i) + "[] = {\n";
        append_bytes(out, files[i].compressed);
        out += "};\n\n";
    }
    out += "constexpr EmbeddedAsset k_assets[] = {\n";
    for (std::size_t i = 0; i < files.size(); ++i) {
        out += "    {" + string_literal(files[i].path) + ", k_file_" + std::to_string(i) + ", " +
               std::to_string(files[i].decompressed_size) + "},\n";
    }
    out += "};\n\n";
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (pages[i].hashes.empty()) continue;
        out += "constexpr std::string_view k_page_scripts_" + std::to_string(i) + "[] = {\n";
        for (const std::string& hash : pages[i].hashes) out += "    " + string_literal(hash) + ",\n";
        out += "};\n";
    }
    out += "\nconstexpr ScriptHashRecord k_script_hashes[] = {\n";
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const std::string hashes = pages[i].hashes.empty() ? "{}" : "k_page_scripts_" + std::to_string(i);
        out += "    {" + string_literal(pages[i].page_path) + ", " + hashes + "},\n";
    }
    out +=
        "};\n\n"
        "}  // namespace\n\n"
        "const AssetTable& embedded_page_assets() {\n"
        "    static constexpr AssetTable table{k_assets, k_script_hashes};\n"
        "    return table;\n"
        "}\n\n"
        "}  // namespace quillomore::assets\n";
    return out;
}

}  // namespace quillomore::embed
