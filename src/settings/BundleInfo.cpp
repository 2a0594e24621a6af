/*
 * Fills the bundle information from values compiled into the program, and turns an entry into an
 * address only when it parses strictly as https with a host.
 */
#include "settings/BundleInfo.h"

#include "settings/BundleInfoValues.h"

BundleInfo BundleInfo::main()
{
    BundleInfo info;
    info.bundleName = QStringLiteral(TARNWELL_BUNDLE_NAME);
    info.shortVersion = QStringLiteral(TARNWELL_BUNDLE_VERSION);
    info.versionURL = QStringLiteral(TARNWELL_BUNDLE_VERSION_URL);
    info.updateURL = QStringLiteral(TARNWELL_BUNDLE_UPDATE_URL);
    info.helpURL = QStringLiteral(TARNWELL_BUNDLE_HELP_URL);
    return info;
}

QUrl BundleInfo::httpsUrl(const std::optional<QString>& text)
{
    if (!text)
        return {};
    // Trimmed first, and StrictMode refuses text that QUrl would otherwise repair.
    QUrl url(text->trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return {};
    return url;
}
