/*
 * Reads lines from the current position, classed as the document reader classes them, until one
 * opens or closes a block or names a known keyword, then seeks back to the start position.
 */
#include "viewport/document/foreign_text.h"

#include "viewport/document/document_lines.h"

bool isForeignText(std::FILE* file)
{
    const long start = std::ftell(file);
    char line[maxPieceLength + 1];
    char key[maxKeyLength + 1];
    char value[maxValueLength + 1];
    bool unrecognised = false;
    bool documentLine = false;
    while (!documentLine && std::fgets(line, sizeof line, file)) {
        const LineKind kind = lineKind(line);
        if (kind == LineKind::OpenBlock || kind == LineKind::CloseBlock) {
            documentLine = true;
        } else if (kind == LineKind::Key) {
            splitDocumentLine(line, key, value);
            if (findKeyword(key) == Keyword::Unknown)
                unrecognised = true;
            else
                documentLine = true;
        }
    }
    std::clearerr(file);
    if (start >= 0)
        std::fseek(file, start, SEEK_SET);
    // Comment and empty lines set neither flag, so a file holding only those gives false.
    return unrecognised && !documentLine;
}
