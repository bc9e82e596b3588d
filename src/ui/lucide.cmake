# The Lucide icon font from the pinned npm package, and the name -> code point
# table generated from its codepoints.json. The names the kit relies on are
# checked here, so a version bump that drops one fails at configure time.
tarvolen_npm_package(LUCIDE_DIR lucide-static 1.87.0
    3ea067fda5efd4c40b135f07a913bd881cda1fb9de8647b462ef41d49b3f3c5bf4a5e9dabf68fb2dcc87afb95fdf4b2c07570d8d6d773a4b989857cec181a3fa)

set(LUCIDE_TTF "${LUCIDE_DIR}/font/lucide.ttf")
set(LUCIDE_JSON "${LUCIDE_DIR}/font/codepoints.json")
foreach(f "${LUCIDE_TTF}" "${LUCIDE_JSON}")
    if(NOT EXISTS "${f}")
        message(FATAL_ERROR "lucide-static lacks ${f}")
    endif()
endforeach()

set(LUCIDE_HEADER "${CMAKE_CURRENT_BINARY_DIR}/generated/lucide_codepoints.h")
if(NOT EXISTS "${LUCIDE_HEADER}" OR "${LUCIDE_JSON}" IS_NEWER_THAN "${LUCIDE_HEADER}"
        OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${LUCIDE_HEADER}")
    file(READ "${LUCIDE_JSON}" json)
    string(REGEX MATCHALL "\"[a-z0-9-]+\": *[0-9]+" entries "${json}")
    set(body "")
    foreach(e IN LISTS entries)
        string(REGEX REPLACE "\"([a-z0-9-]+)\": *([0-9]+)" "    {\"\\1\", \\2}," line "${e}")
        string(APPEND body "${line}\n")
    endforeach()
    file(WRITE "${LUCIDE_HEADER}.tmp"
        "// Generated from lucide-static's codepoints.json; do not edit.\n#pragma once\n\n"
        "struct LucideEntry { const char *name; char32_t code; };\n"
        "inline constexpr LucideEntry kLucideCodePoints[] = {\n${body}};\n")
    file(RENAME "${LUCIDE_HEADER}.tmp" "${LUCIDE_HEADER}")
endif()

# Every icon name the kit's views use.
set(KIT_ICONS arrow-left x check bell alarm-clock list-checks message-circle arrow-up arrow-down
    copy trash-2 pencil plus search sparkles bot user settings undo-2 key-round star wallet calendar
    circle-alert info chevron-right)
file(READ "${LUCIDE_JSON}" json)
foreach(icon IN LISTS KIT_ICONS)
    string(FIND "${json}" "\"${icon}\":" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "lucide-static 1.87.0 has no icon '${icon}'")
    endif()
endforeach()
