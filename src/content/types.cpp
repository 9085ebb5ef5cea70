/*
 * Maps a language number to one string of a text and binds its four strings to JSON keys; For's
 * reference lives only as long as the Text.
 */
#include "content/types.h"

#include "content/schema.h"

namespace content {

const std::string& Text::For(int languageNum) const {
    switch (languageNum) {
    case 1:
        return kor;
    case 2:
        return rom;
    case 3:
        return chs;
    default:
        return eng;
    }
}

void Describe(Schema<Text>& s) {
    s.Field("eng", &Text::eng);
    s.Field("kor", &Text::kor);
    s.Field("rom", &Text::rom);
    s.Field("chs", &Text::chs);
}

}  // namespace content
