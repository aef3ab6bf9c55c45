// Pictures (through OLE) and cursors loaded from files.
#include "forms/Forms.h"

#include "forms/ToolkitInternal.h"
#include "services/Handles.h"

#include <ocidl.h>
#include <olectl.h>

#include <cstdlib>
#include <initializer_list>

namespace forms {

// State behind a Picture, held through a shared_ptr. A Picture without it is the valid empty
// picture: its sizes are 0, its path is empty and Draw does nothing.
struct Picture::Impl {
    pnt::ComPtr<IPicture> pic;
    int w = 0, h = 0;            // pixels
    // Kept beside the pixel size because Render takes its source rectangle in HIMETRIC, hundredths
    // of a millimetre.
    OLE_XSIZE_HIMETRIC hmW = 0;
    OLE_YSIZE_HIMETRIC hmH = 0;
    std::string path;
};

int Picture::PixelWidth() const { return impl_ ? impl_->w : 0; }
int Picture::PixelHeight() const { return impl_ ? impl_->h : 0; }
// Worked out anew on each call, so the answer follows the density in use: 32 pixels are 480 twips
// at 96 dpi (1440 / 96 = 15 each).
double Picture::Width() const { return PixelWidth() * TwipsPerPixelX(); }
double Picture::Height() const { return PixelHeight() * TwipsPerPixelY(); }
const std::string& Picture::SourcePath() const
{
    // Static, so that the reference returned for an empty picture stays valid after the call.
    static const std::string none;
    return impl_ ? impl_->path : none;
}

void Picture::Draw(HDC dc, int x, int y) const
{
    if (!impl_ || !impl_->pic) return;
    // HIMETRIC y runs upwards, so the source starts at hmH and has a negative height; with a
    // positive one the image would come out upside down.
    impl_->pic->Render(dc, x, y, impl_->w, impl_->h, 0, impl_->hmH, impl_->hmW, -impl_->hmH, nullptr);
}

// The handle still belongs to the IPicture: callers must not delete it, nor use it once the
// picture is gone.
HBITMAP Picture::Bitmap() const
{
    if (!impl_ || !impl_->pic) return nullptr;
    SHORT type = 0;
    if (FAILED(impl_->pic->get_Type(&type)) || type != PICTYPE_BITMAP) return nullptr;
    OLE_HANDLE h = 0;
    if (FAILED(impl_->pic->get_Handle(&h))) return nullptr;
    return reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(h));
}

std::optional<Picture> LoadPicture(const std::string& path)
{
    // No path means no picture, which is a success; nullopt is kept for a file that could not be
    // loaded.
    if (path.empty()) return Picture();
    detail::EnsureToolkitInit();
    pnt::UniqueFile file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    DWORD size = GetFileSize(file.get(), nullptr);
    if (size == INVALID_FILE_SIZE || size == 0) return std::nullopt;
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!mem) return std::nullopt;
    void* p = GlobalLock(mem);
    DWORD read = 0;
    BOOL ok = p && ReadFile(file.get(), p, size, &read, nullptr) && read == size;
    if (p) GlobalUnlock(mem);
    if (!ok) {
        GlobalFree(mem);
        return std::nullopt;
    }
    pnt::ComPtr<IStream> stream;
    // TRUE makes the stream the owner of mem, freed at its last release. Only the failure branch
    // may still free it here; a GlobalFree further down would free it twice.
    if (FAILED(CreateStreamOnHGlobal(mem, TRUE, stream.put()))) {
        GlobalFree(mem);
        return std::nullopt;
    }
    auto impl = std::make_shared<Picture::Impl>();
    if (FAILED(OleLoadPicture(stream.get(), static_cast<LONG>(size), FALSE, IID_IPicture, impl->pic.put_void())) ||
        !impl->pic)
        return std::nullopt;
    impl->pic->get_Width(&impl->hmW);
    impl->pic->get_Height(&impl->hmH);
    impl->path = path;
    // Natural size: a bitmap's own pixels; other kinds from their HIMETRIC size
    // at the screen's real density (the one OLE measured them with).
    Picture probe(impl);
    BITMAP bm{};
    // Bitmap() reads only the IPicture, so it works on probe before w and h are set.
    if (HBITMAP hb = probe.Bitmap(); hb && GetObjectA(hb, sizeof(bm), &bm)) {
        impl->w = bm.bmWidth;
        impl->h = std::abs(bm.bmHeight);
    } else {
        int dpi = detail::MeasuredDpi();
        // An inch is 2540 HIMETRIC units, and MulDiv rounds to the nearest pixel: 847 at 96 dpi
        // gives 32.
        impl->w = MulDiv(impl->hmW, dpi, 2540);
        impl->h = MulDiv(impl->hmH, dpi, 2540);
    }
    return Picture(impl);
}

// Compares only the first bytes and decodes nothing, so true does not promise that LoadPicture
// will succeed.
bool LooksLikePictureFile(const std::string& path)
{
    if (path.empty()) return false;
    pnt::UniqueFile file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    unsigned char head[8] = {};
    DWORD read = 0;
    // The longest signature below has four bytes, so no comparison reaches bytes that were not
    // read.
    if (!ReadFile(file.get(), head, sizeof head, &read, nullptr) || read < 4) return false;
    const auto starts = [&](std::initializer_list<unsigned char> magic) {
        size_t i = 0;
        for (unsigned char m : magic)
            if (head[i++] != m) return false;
        return true;
    };
    return starts({'B', 'M'}) || starts({'G', 'I', 'F', '8'}) || starts({0xFF, 0xD8, 0xFF}) ||
           starts({0x89, 'P', 'N', 'G'}) || starts({0, 0, 1, 0}) || starts({0xD7, 0xCD, 0xC6, 0x9A});
}

struct Cursor::Owner {
    pnt::UniqueCursor h;
};

HCURSOR Cursor::Handle() const { return handle_ ? handle_->h.get() : nullptr; }

std::optional<Cursor> LoadCursorFile(const std::string& path)
{
    // Unlike LoadPicture, an empty path is a failure here.
    if (path.empty()) return std::nullopt;
    HCURSOR h = LoadCursorFromFileA(path.c_str());
    if (!h) return std::nullopt;
    auto owner = std::make_shared<Cursor::Owner>();
    owner->h.reset(h);
    return Cursor(owner);
}

}  // namespace forms
