// The one version: the About box's title names the version that --version prints.

#include <gtest/gtest.h>

#include "tarvo_version.h"
#include "ui/about_form.h"

namespace tarvo {
namespace {

TEST(AboutVersion, TheTitleNamesTheProjectsVersion) {
    AboutForm about;
    EXPECT_TRUE(about.windowTitle().endsWith(QStringLiteral("Version") +
                                             QString::fromLatin1(kTarvoVersion)))
        << about.windowTitle().toStdString();
}

}  // namespace
}  // namespace tarvo
