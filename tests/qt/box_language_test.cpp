// The message boxes' standard buttons follow the locale: Qt's own translations
// are loaded for it. Each locale needs a process of its own (Qt reads the
// locale once), so the close question is shown by a small probe program.
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct LocaleCase {
  std::vector<std::pair<QString, QString>> environment;  // set after the locale variables are cleared
  std::string buttons;                                   // what the probe prints
};

TEST(QtBoxLanguage, TheCloseQuestionsButtonsReadInTheLocalesLanguage) {
  const LocaleCase cases[] = {
      {{{"LANG", "ja_JP.UTF-8"}}, "yes はい(Y)\nno いいえ(N)\n"},
      {{{"LANG", "C"}}, "yes Yes\nno No\n"},
      {{}, "yes Yes\nno No\n"},  // no locale set at all
      // LC_ALL overrides LANG, as everywhere else.
      {{{"LANG", "ja_JP.UTF-8"}, {"LC_ALL", "C"}}, "yes Yes\nno No\n"},
      {{{"LANG", "C"}, {"LC_ALL", "ja_JP.UTF-8"}}, "yes はい(Y)\nno いいえ(N)\n"},
  };
  for (const LocaleCase& c : cases) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"}) environment.remove(name);
    std::string shown;
    for (const auto& [name, value] : c.environment) {
      environment.insert(name, value);
      shown += (name + "=" + value + " ").toStdString();
    }
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    SCOPED_TRACE(shown);

    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(GLIDEBOX_CLOSE_QUESTION_PROBE), {});
    ASSERT_TRUE(probe.waitForFinished(30000)) << "the probe did not finish";
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    EXPECT_EQ(probe.readAllStandardOutput().toStdString(), c.buttons);
  }
}

}  // namespace
