// PNG through the Windows Imaging Component: the picture is encoded in memory,
// then replaces the file in one step.
//
// platform.h comes before windows.h, whose ReplaceFile macro is undone after it.
#include "platform/platform.h"
#include "screen/window_system/headless/png_file.h"

#include <windows.h>
#include <objbase.h>
#include <wincodec.h>

#include <cstdio>
#include <vector>

#undef ReplaceFile  // the system's macro for ReplaceFileW, not the platform's function

namespace glidebox {
namespace {

// Releases a COM interface when it goes out of scope.
template <typename T>
class Com {
 public:
  Com() = default;
  ~Com() {
    if (p_ != nullptr) p_->Release();
  }
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  T** Out() { return &p_; }
  T* operator->() const { return p_; }
  T* get() const { return p_; }

 private:
  T* p_ = nullptr;
};

// COM for this thread while a picture is written, if it was not on already.
class ComScope {
 public:
  ComScope() : result_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ~ComScope() {
    if (SUCCEEDED(result_)) ::CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  // Already on in another mode is as good.
  bool ok() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

 private:
  HRESULT result_;
};

std::string Failure(const char* step, HRESULT result) {
  char text[96];
  std::snprintf(text, sizeof text, "the imaging component failed %s (0x%08lX)", step,
                static_cast<unsigned long>(result));
  return text;
}

// The PNG file's bytes, or false with the reason.
bool Encode(const std::uint32_t* pixels, int width, int height, std::string& png, std::string& error) {
  const ComScope com;
  if (!com.ok()) {
    error = "COM cannot be started";
    return false;
  }
  Com<IWICImagingFactory> factory;
  HRESULT hr = ::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                  reinterpret_cast<void**>(factory.Out()));
  if (FAILED(hr)) return error = Failure("to start", hr), false;
  Com<IStream> stream;
  if (FAILED(hr = ::CreateStreamOnHGlobal(nullptr, TRUE, stream.Out()))) {
    return error = Failure("to make a memory stream", hr), false;
  }
  Com<IWICBitmapEncoder> encoder;
  if (FAILED(hr = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Out())) ||
      FAILED(hr = encoder->Initialize(stream.get(), WICBitmapEncoderNoCache))) {
    return error = Failure("to make a PNG encoder", hr), false;
  }
  Com<IWICBitmapFrameEncode> frame;
  Com<IPropertyBag2> properties;
  if (FAILED(hr = encoder->CreateNewFrame(frame.Out(), properties.Out())) ||
      FAILED(hr = frame->Initialize(properties.get())) ||
      FAILED(hr = frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height)))) {
    return error = Failure("to start the picture", hr), false;
  }
  // 8-bit RGB, as the encoder stores 24-bit BGR rows.
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  if (FAILED(hr = frame->SetPixelFormat(&format))) return error = Failure("to take 24-bit pixels", hr), false;
  if (!::IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) {
    error = "the imaging component's PNG encoder does not take 24-bit pixels";
    return false;
  }
  const UINT stride = static_cast<UINT>(width) * 3;
  std::vector<BYTE> bgr(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height));
  for (std::size_t i = 0; i < static_cast<std::size_t>(width) * static_cast<std::size_t>(height); ++i) {
    bgr[3 * i] = static_cast<BYTE>(pixels[i]);
    bgr[3 * i + 1] = static_cast<BYTE>(pixels[i] >> 8);
    bgr[3 * i + 2] = static_cast<BYTE>(pixels[i] >> 16);
  }
  if (FAILED(hr = frame->WritePixels(static_cast<UINT>(height), stride, static_cast<UINT>(bgr.size()), bgr.data())) ||
      FAILED(hr = frame->Commit()) || FAILED(hr = encoder->Commit())) {
    return error = Failure("to encode the picture", hr), false;
  }

  STATSTG stat{};
  HGLOBAL memory = nullptr;
  if (FAILED(hr = stream->Stat(&stat, STATFLAG_NONAME)) || FAILED(hr = ::GetHGlobalFromStream(stream.get(), &memory))) {
    return error = Failure("to hand over the picture", hr), false;
  }
  const void* bytes = ::GlobalLock(memory);
  if (bytes == nullptr) return error = "the encoded picture cannot be read", false;
  png.assign(static_cast<const char*>(bytes), static_cast<std::size_t>(stat.cbSize.QuadPart));
  ::GlobalUnlock(memory);
  return true;
}

}  // namespace

bool WriteRgbPng(const std::filesystem::path& file, const std::uint32_t* pixels, int width, int height,
                 std::string& error) {
  if (pixels == nullptr || width <= 0 || height <= 0) {
    error = "there is no picture to write";
    return false;
  }
  std::string png;
  if (!Encode(pixels, width, height, png, error)) return false;
  // A failed write leaves an older file of that name as it was.
  if (const auto failure = platform::ReplaceFile(file, png)) {
    error = failure->error.message();
    return false;
  }
  return true;
}

}  // namespace glidebox
