// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the WASAPI player needs of COM: a reference it owns, a failure said in words, and the
// watch on the default output device. Included by WasapiPlayer_windows.cpp alone: it
// defines the interface ids there (initguid.h).

#include <initguid.h>

#include <windows.h>

#include <audioclient.h>
#include <mmdeviceapi.h>

#include <atomic>
#include <cstdio>
#include <string>

namespace WaveBld {

// What failed and why, in words for the output's report.
inline std::string Why(const char* what, HRESULT hr) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lx", static_cast<unsigned long>(hr));
    if (hr == static_cast<HRESULT>(0x80070490)) { // E_NOTFOUND: no endpoint at all
        return std::string(what) + ": no output device";
    }
    if (hr == AUDCLNT_E_DEVICE_INVALIDATED) {
        return std::string(what) + ": the device went away";
    }
    return std::string(what) + ": error " + code;
}

// Owns one COM reference.
template <class T> class Com {
public:
    Com() = default;
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com() { Reset(); }

    void Reset() {
        if (p_ != nullptr) {
            p_->Release();
            p_ = nullptr;
        }
    }
    void** Out() {
        Reset();
        return reinterpret_cast<void**>(&p_);
    }
    T* operator->() const { return p_; }
    T* Get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

// Told by the engine, on a thread of its own, when the default output device changes; it only
// raises a flag and wakes the render thread.
class DefaultDeviceWatch final : public IMMNotificationClient {
public:
    explicit DefaultDeviceWatch(HANDLE wake) : wake_(wake) {}

    bool Changed() { return changed_.exchange(false); }

    // Owned by the output, which unregisters it before it goes.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, __uuidof(IUnknown)) ||
            IsEqualIID(iid, __uuidof(IMMNotificationClient))) {
            *out = static_cast<IMMNotificationClient*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR) override {
        if (flow == eRender && role == eConsole) {
            changed_ = true;
            SetEvent(wake_);
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnDeviceStateChanged(LPCWSTR, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDeviceAdded(LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDeviceRemoved(LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnPropertyValueChanged(LPCWSTR, const PROPERTYKEY) override {
        return S_OK;
    }

private:
    const HANDLE wake_;
    std::atomic<bool> changed_{false};
};

} // namespace WaveBld
