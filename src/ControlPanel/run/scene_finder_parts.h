#pragma once
// The scene finder's own pieces, shared by its files (scene_finder.cpp: the
// dispatch, PNG and WebP; scene_text_containers.cpp: SVG, XMP and OBJ).
// Internal to them: the contract is FindSceneText's (embedded_scene.h).

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "ControlPanel/run/embedded_scene.h"
#include "ControlPanel/run/message_text.h"
#include "Graph3d_2005/messages.h"

namespace velmora::scene_finder {

enum class Got { All, End, Failed, Limit };

// Reads the input in order from its start, the first bytes (Head) kept to
// be read again, and counts every byte against kSceneFileReadLimit.
class Reader {
public:
    explicit Reader(SceneInput& Input) : input_(Input) {}

    // Looks at up to Size first bytes; they are read again by Take.
    Got ReadHead(std::size_t Size) {
        const Got got = Take(Size, pending_);
        return got == Got::End ? Got::All : got;
    }
    std::string_view Head() const { return pending_; }

    // Appends exactly Size bytes to Out: All; End when the file ends first
    // (Out then holds what there was); Failed (Reason); Limit when that many
    // would pass kSceneFileReadLimit (nothing is read then).
    Got Take(std::size_t Size, std::string& Out) {
        const std::size_t fromPending = std::min(Size, pending_.size() - pendingAt_);
        Out.append(pending_, pendingAt_, fromPending);
        pendingAt_ += fromPending;
        Size -= fromPending;
        if (Size == 0) return Got::All;
        if (read_ + Size > kSceneFileReadLimit) return Got::Limit;
        const std::size_t start = Out.size();
        Out.resize(start + Size);
        std::size_t got = 0;
        while (got < Size) {
            const long n = input_.Read(Out.data() + start + got, Size - got, reason_);
            if (n < 0) {
                Out.resize(start + got);
                return Got::Failed;
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        read_ += got;
        Out.resize(start + got);
        return got == Size ? Got::All : Got::End;
    }

    // Passes over Size bytes: seeking where the input can, else reading them
    // into one buffer, counted against the limit.
    Got Skip(std::uint64_t Size) {
        const std::uint64_t fromPending = std::min<std::uint64_t>(Size, pending_.size() - pendingAt_);
        pendingAt_ += static_cast<std::size_t>(fromPending);
        Size -= fromPending;
        if (Size == 0 || input_.Skip(Size)) return Got::All;
        if (read_ + Size > kSceneFileReadLimit) return Got::Limit;
        while (Size > 0) {
            drop_.clear();
            const Got got = Take(static_cast<std::size_t>(std::min<std::uint64_t>(Size, 64 * 1024)), drop_);
            if (got != Got::All) return got;
            Size -= drop_.size();
        }
        return Got::All;
    }

    const std::string& Reason() const { return reason_; }

private:
    SceneInput& input_;
    std::string pending_;
    std::size_t pendingAt_ = 0;
    std::string drop_;
    std::uint64_t read_ = 0;
    std::string reason_;
};

// Messages for one file.
struct Fault {
    const std::string& name;  // as shown
    std::string_view kind;    // "PNG picture", ...

    std::string None() const { return FillMessage(msg::kSceneNoneInFile, {name, kind}); }
    std::string Damaged(std::string_view What) const { return FillMessage(msg::kSceneDamagedFile, {name, kind, What}); }
    std::string TooLarge() const { return FillMessage(msg::kSceneInFileTooLarge, {name, kind}); }
    // A Take or Skip that did not get everything; End is EndText's damage.
    std::string Of(Got Result, const Reader& In, std::string_view EndText) const {
        switch (Result) {
            case Got::Failed: return FillMessage(msg::kCannotRead, {name, In.Reason()});
            case Got::Limit: return FillMessage(msg::kSceneBeyondReadLimit, {name, kind});
            default: return Damaged(EndText);
        }
    }
};

// The damage of a container that ends inside one of its pieces.
inline constexpr std::string_view kEndsInsideChunk = "the file ends inside a chunk";

// A scene text found: "" and Text set, or too large.
std::string Found(std::string Scene, const Fault& F, std::string& Text);

// The scene in an XML text that holds the whole element (or as much as was
// read): "" with Text, or the error; None when there is no scene element.
std::string SceneOfXml(std::string_view Xml, const Fault& F, std::string& Text, bool& None);

// The scene of an SVG picture and of an OBJ mesh, read from their start.
std::string FindInSvg(Reader& In, const Fault& F, std::string& Text);
std::string FindInObj(Reader& In, const Fault& F, std::string& Text);

}  // namespace velmora::scene_finder
