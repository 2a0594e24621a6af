/*
 * Lists serial ports by asking udev for every device of the tty subsystem and turning each one
 * that portFromDevice accepts into a SerialPortInfo, then appending the port named by the
 * extra-port environment variable when its path exists. portFromDevice drops devices without a
 * node or parent and empty 8250 slots. It then takes vendor, product and description first from
 * the sysfs attributes of the nearest ancestors, then from udev properties, filling each field
 * only while it is still unset. The udev handles are held by unique_ptrs with UdevDeleter, so each
 * one is unreferenced when its scope ends.
 */
#include "platform/serial/SystemPortEnumerator.h"

#include <QFileInfo>
#include <libudev.h>
#include <memory>

namespace {

constexpr int32_t kAnalyzerVendorId = 0x10C4;

// One deleter serves all three udev handle kinds: overload resolution on the pointer type picks
// the matching unref call, so UdevPtr<T> works for each.
struct UdevDeleter {
    void operator()(udev* u) const { udev_unref(u); }
    void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
    void operator()(udev_device* d) const { udev_device_unref(d); }
};
template <typename T> using UdevPtr = std::unique_ptr<T, UdevDeleter>;

// Parses an identifier as hexadecimal, so "0403" gives 1027; null text or text that is not hex
// gives no value, which leaves the field open for a later source.
std::optional<int32_t> hexId(const char* text)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    const int value = QString::fromLatin1(text).toInt(&ok, 16);
    return ok ? std::optional<int32_t>(value) : std::nullopt;
}

QString text(const char* value)
{
    // Null stays a null QString, so fillMissing's isEmpty() check still treats it as missing;
    // surrounding white space is removed.
    return value ? QString::fromUtf8(value).trimmed() : QString();
}

// The three keys a source is read with, because sysfs attributes and udev properties name the same
// fields differently.
struct IdentityKeys {
    const char* vendorId;
    const char* productId;
    const char* description;
};

// What `port` still lacks, from one source of `device`'s values (sysfs attributes or udev properties).
void fillMissing(SerialPortInfo& port, const char* (*value)(udev_device*, const char*), udev_device* device,
    const IdentityKeys& keys)
{
    // Each field is filled only while unset, so the first source to supply it wins and later calls
    // never overwrite it.
    if (!port.vendorId)
        port.vendorId = hexId(value(device, keys.vendorId));
    if (!port.productId)
        port.productId = hexId(value(device, keys.productId));
    if (port.description.isEmpty())
        port.description = text(value(device, keys.description));
}

} // namespace

std::optional<SerialPortInfo> SystemPortEnumerator::portFromDevice(udev_device* device)
{
    const char* node = udev_device_get_devnode(device);
    // Virtual terminals and the console have no parent device.
    udev_device* parent = udev_device_get_parent(device);
    if (!node || !parent)
        return std::nullopt;
    // The 8250 driver registers slots for ports that may not exist; an empty slot has type 0.
    const char* driver = udev_device_get_driver(parent);
    // The type check applies only under an 8250-family driver; a missing type attribute counts as
    // an empty slot too.
    if (driver && QByteArray(driver).startsWith("serial8250")) {
        const char* type = udev_device_get_sysattr_value(device, "type");
        if (!type || QByteArray(type).trimmed() == "0")
            return std::nullopt;
    }
    SerialPortInfo port;
    port.systemLocation = QString::fromUtf8(node);
    // The sysname is the node's last path part, such as ttyUSB0 for /dev/ttyUSB0.
    port.portName = text(udev_device_get_sysname(device));
    // The nearest parent that carries each identifier, as the USB device does.
    for (udev_device* p = parent; p && !(port.vendorId && port.productId); p = udev_device_get_parent(p))
        fillMissing(port, udev_device_get_sysattr_value, p, { "idVendor", "idProduct", "product" });
    // What udev's database adds, when it runs.
    fillMissing(port, udev_device_get_property_value, device,
        { "ID_VENDOR_ID", "ID_MODEL_ID", "ID_MODEL_FROM_DATABASE" });
    // Last fallback: udev's ID_MODEL uses underscores for spaces, so "USB_Serial" becomes "USB
    // Serial".
    if (port.description.isEmpty())
        port.description = text(udev_device_get_property_value(device, "ID_MODEL")).replace('_', ' ');
    return port;
}

std::vector<SerialPortInfo> SystemPortEnumerator::availablePorts() const
{
    std::vector<SerialPortInfo> ports;
    // A null context from udev_new leaves enumerate null, which skips the scan but still lets the
    // extra port be listed.
    UdevPtr<udev> context(udev_new());
    UdevPtr<udev_enumerate> enumerate(context ? udev_enumerate_new(context.get()) : nullptr);
    // A negative return from the match or the scan lists no udev ports and raises no error.
    if (enumerate && udev_enumerate_add_match_subsystem(enumerate.get(), "tty") >= 0
        && udev_enumerate_scan_devices(enumerate.get()) >= 0) {
        udev_list_entry* entry = nullptr;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get()))
        {
            // Each device is unreferenced at the end of its iteration; portFromDevice copies its
            // strings into QStrings first.
            UdevPtr<udev_device> device(
                udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
            if (!device)
                continue;
            if (std::optional<SerialPortInfo> port = portFromDevice(device.get()))
                ports.push_back(std::move(*port));
        }
    }
    const QString extra = extraPortPath();
    // The extra port is listed only while its path exists, and always after the udev ports.
    if (!extra.isEmpty() && QFileInfo::exists(extra))
        ports.push_back(extraPort(extra));
    return ports;
}

QString SystemPortEnumerator::extraPortPath()
{
    return qEnvironmentVariable(extraPortVariable);
}

SerialPortInfo SystemPortEnumerator::extraPort(const QString& path)
{
    SerialPortInfo port;
    port.systemLocation = path;
    // The name is the path's last part: /dev/pts/3 gives "3".
    port.portName = path.section(QLatin1Char('/'), -1);
    port.description = QStringLiteral("Port given by %1").arg(QLatin1String(extraPortVariable));
    port.vendorId = kAnalyzerVendorId;
    return port;
}
