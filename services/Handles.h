// Move-only owners for the handle kinds the program opens. Each frees its
// handle on every path, so an early return can never leak a key, a file or a
// device context. They are non-throwing and thin: get() hands the raw handle
// to API calls, put() gives the address for out-parameters (after freeing the
// old one), release() gives ownership away.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <unknwn.h>
#include <oleauto.h>
#include <utility>

namespace pnt {

// Generic owner: Traits supply the handle type, its "none" value and the
// function that frees it.
template <typename Traits>
class UniqueHandle {
public:
    using handle_type = typename Traits::type;

    UniqueHandle() noexcept : h_(Traits::invalid()) {}
    explicit UniqueHandle(handle_type h) noexcept : h_(h) {}
    ~UniqueHandle() { reset(); }

    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& o) noexcept : h_(o.release()) {}
    UniqueHandle& operator=(UniqueHandle&& o) noexcept {
        if (this != &o) reset(o.release());
        return *this;
    }

    handle_type get() const noexcept { return h_; }
    bool valid() const noexcept { return h_ != Traits::invalid(); }
    explicit operator bool() const noexcept { return valid(); }

    handle_type release() noexcept {
        handle_type h = h_;
        h_ = Traits::invalid();
        return h;
    }
    void reset(handle_type h = Traits::invalid()) noexcept {
        if (h_ != Traits::invalid()) Traits::close(h_);
        h_ = h;
    }
    // Frees the current handle and gives the address for an API out-parameter.
    handle_type* put() noexcept {
        reset();
        return &h_;
    }

private:
    handle_type h_;
};

// Kernel objects where "none" is NULL (processes, threads, tokens, events, ...).
struct KernelHandleTraits {
    using type = HANDLE;
    static type invalid() noexcept { return nullptr; }
    static void close(type h) noexcept { ::CloseHandle(h); }
};
// Files opened with CreateFile, where "none" is INVALID_HANDLE_VALUE.
struct FileHandleTraits {
    using type = HANDLE;
    static type invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void close(type h) noexcept { ::CloseHandle(h); }
};
struct FindHandleTraits {
    using type = HANDLE;
    static type invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void close(type h) noexcept { ::FindClose(h); }
};
// Predefined roots (HKEY_LOCAL_MACHINE, ...) are never closed: closing them is
// harmless on Windows but the owner should only free what it opened.
struct RegKeyTraits {
    using type = HKEY;
    static type invalid() noexcept { return nullptr; }
    static void close(type h) noexcept {
        if (reinterpret_cast<ULONG_PTR>(h) < reinterpret_cast<ULONG_PTR>(HKEY_CLASSES_ROOT))
            ::RegCloseKey(h);
    }
};
// Memory DCs from CreateCompatibleDC / CreateDC.
struct CreatedDcTraits {
    using type = HDC;
    static type invalid() noexcept { return nullptr; }
    static void close(type h) noexcept { ::DeleteDC(h); }
};
struct CursorTraits {
    using type = HCURSOR;
    static type invalid() noexcept { return nullptr; }
    static void close(type h) noexcept { ::DestroyCursor(h); }
};
struct LocalMemTraits {
    using type = HLOCAL;
    static type invalid() noexcept { return nullptr; }
    static void close(type h) noexcept { ::LocalFree(h); }
};

using UniqueHandleK = UniqueHandle<KernelHandleTraits>;   // NULL-invalid kernel handle
using UniqueFile = UniqueHandle<FileHandleTraits>;        // CreateFile result
using UniqueFind = UniqueHandle<FindHandleTraits>;        // FindFirstFile result
using UniqueHKey = UniqueHandle<RegKeyTraits>;
using UniqueToken = UniqueHandle<KernelHandleTraits>;     // OpenProcessToken result
using UniqueProcess = UniqueHandle<KernelHandleTraits>;
using UniqueCreatedDc = UniqueHandle<CreatedDcTraits>;
using UniqueCursor = UniqueHandle<CursorTraits>;            // LoadCursorFromFile result
using UniqueLocal = UniqueHandle<LocalMemTraits>;

// Typed GDI owner (HBITMAP, HBRUSH, HFONT) so callers need no casts.
template <typename T>
class UniqueGdi {
public:
    UniqueGdi() noexcept = default;
    explicit UniqueGdi(T h) noexcept : h_(h) {}
    ~UniqueGdi() { reset(); }
    UniqueGdi(const UniqueGdi&) = delete;
    UniqueGdi& operator=(const UniqueGdi&) = delete;
    UniqueGdi(UniqueGdi&& o) noexcept : h_(o.release()) {}
    UniqueGdi& operator=(UniqueGdi&& o) noexcept {
        if (this != &o) reset(o.release());
        return *this;
    }
    T get() const noexcept { return h_; }
    explicit operator bool() const noexcept { return h_ != nullptr; }
    T release() noexcept { T h = h_; h_ = nullptr; return h; }
    void reset(T h = nullptr) noexcept {
        if (h_) ::DeleteObject(h_);
        h_ = h;
    }
private:
    T h_ = nullptr;
};
using UniqueBitmap = UniqueGdi<HBITMAP>;
using UniqueBrush = UniqueGdi<HBRUSH>;
using UniqueFont = UniqueGdi<HFONT>;

// A window's DC from GetDC / GetWindowDC, given back with ReleaseDC.
class UniqueWindowDc {
public:
    UniqueWindowDc() noexcept = default;
    explicit UniqueWindowDc(HWND wnd) noexcept : wnd_(wnd), dc_(::GetDC(wnd)) {}
    UniqueWindowDc(HWND wnd, HDC dc) noexcept : wnd_(wnd), dc_(dc) {}
    ~UniqueWindowDc() { reset(); }
    UniqueWindowDc(const UniqueWindowDc&) = delete;
    UniqueWindowDc& operator=(const UniqueWindowDc&) = delete;
    UniqueWindowDc(UniqueWindowDc&& o) noexcept : wnd_(o.wnd_), dc_(o.dc_) { o.dc_ = nullptr; }
    UniqueWindowDc& operator=(UniqueWindowDc&& o) noexcept {
        if (this != &o) {
            reset();
            wnd_ = o.wnd_;
            dc_ = o.dc_;
            o.dc_ = nullptr;
        }
        return *this;
    }
    HDC get() const noexcept { return dc_; }
    explicit operator bool() const noexcept { return dc_ != nullptr; }
    void reset() noexcept {
        if (dc_) ::ReleaseDC(wnd_, dc_);
        dc_ = nullptr;
    }
private:
    HWND wnd_ = nullptr;
    HDC dc_ = nullptr;
};

// BeginPaint / EndPaint pair for WM_PAINT.
class PaintDc {
public:
    explicit PaintDc(HWND wnd) noexcept : wnd_(wnd) { dc_ = ::BeginPaint(wnd, &ps_); }
    ~PaintDc() { ::EndPaint(wnd_, &ps_); }
    PaintDc(const PaintDc&) = delete;
    PaintDc& operator=(const PaintDc&) = delete;
    HDC get() const noexcept { return dc_; }
    const PAINTSTRUCT& paint() const noexcept { return ps_; }
private:
    HWND wnd_;
    HDC dc_ = nullptr;
    PAINTSTRUCT ps_{};
};

// SelectObject that puts the previous object back when it goes out of scope.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ obj) noexcept : dc_(dc), old_(::SelectObject(dc, obj)) {}
    ~SelectedObject() {
        if (old_ && old_ != HGDI_ERROR) ::SelectObject(dc_, old_);
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;
private:
    HDC dc_;
    HGDIOBJ old_;
};

// COM interface pointer owner (Release on destruction).
template <typename T>
class ComPtr {
public:
    ComPtr() noexcept = default;
    explicit ComPtr(T* p) noexcept : p_(p) {}  // takes over one reference
    ~ComPtr() { reset(); }
    ComPtr(const ComPtr& o) noexcept : p_(o.p_) {
        if (p_) p_->AddRef();
    }
    ComPtr& operator=(const ComPtr& o) noexcept {
        if (this != &o) {
            if (o.p_) o.p_->AddRef();
            reset(o.p_);
        }
        return *this;
    }
    ComPtr(ComPtr&& o) noexcept : p_(o.release()) {}
    ComPtr& operator=(ComPtr&& o) noexcept {
        if (this != &o) reset(o.release());
        return *this;
    }
    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    T* release() noexcept { T* p = p_; p_ = nullptr; return p; }
    void reset(T* p = nullptr) noexcept {
        if (p_) p_->Release();
        p_ = p;
    }
    T** put() noexcept {
        reset();
        return &p_;
    }
    void** put_void() noexcept { return reinterpret_cast<void**>(put()); }
    // QueryInterface into another owner; answers the HRESULT.
    template <typename U>
    HRESULT As(ComPtr<U>& out) const noexcept {
        if (!p_) return E_POINTER;
        return p_->QueryInterface(__uuidof(U), out.put_void());
    }
private:
    T* p_ = nullptr;
};

// CoInitializeEx / CoUninitialize pair; CoUninitialize only when init succeeded
// (S_FALSE, "already initialised", also needs the matching call).
class ComInit {
public:
    explicit ComInit(DWORD model = COINIT_APARTMENTTHREADED) noexcept
        : hr_(::CoInitializeEx(nullptr, model)) {}
    ~ComInit() {
        if (SUCCEEDED(hr_)) ::CoUninitialize();
    }
    ComInit(const ComInit&) = delete;
    ComInit& operator=(const ComInit&) = delete;
    HRESULT result() const noexcept { return hr_; }
    bool ok() const noexcept { return SUCCEEDED(hr_) || hr_ == RPC_E_CHANGED_MODE; }
private:
    HRESULT hr_;
};

// BSTR owner.
class UniqueBstr {
public:
    UniqueBstr() noexcept = default;
    explicit UniqueBstr(BSTR b) noexcept : b_(b) {}
    ~UniqueBstr() { reset(); }
    UniqueBstr(const UniqueBstr&) = delete;
    UniqueBstr& operator=(const UniqueBstr&) = delete;
    UniqueBstr(UniqueBstr&& o) noexcept : b_(o.release()) {}
    UniqueBstr& operator=(UniqueBstr&& o) noexcept {
        if (this != &o) reset(o.release());
        return *this;
    }
    BSTR get() const noexcept { return b_; }
    BSTR release() noexcept { BSTR b = b_; b_ = nullptr; return b; }
    void reset(BSTR b = nullptr) noexcept {
        if (b_) ::SysFreeString(b_);
        b_ = b;
    }
    BSTR* put() noexcept { reset(); return &b_; }
private:
    BSTR b_ = nullptr;
};

}  // namespace pnt
