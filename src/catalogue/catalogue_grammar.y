/* The catalogue grammar. The actions drive the builder in the order the elements are read; an
   action inside a rule runs before the rest of the rule is read. */
%define api.pure full
%define api.prefix {catalogue_yy}
%define api.token.prefix {CAT_}
%define api.value.type {const std::string *}
%define parse.error verbose
%parse-param {CatalogueParseContext &context}
%lex-param {CatalogueParseContext &context}

%code requires {
#include <string>
class CatalogueParseContext;
}

%code {
#include "catalogue/catalogue_parse_context.h"
#include "catalogue/ini_db_builder.h"
#include "packages/package_requirement.h"

/* Deeper stacks are refused with "memory exhausted". */
#define YYMAXDEPTH 1000

int catalogue_scan(const std::string **value, void *scanner);

namespace {

int catalogue_yylex(CATALOGUE_YYSTYPE *value, CatalogueParseContext &context) {
  return catalogue_scan(value, context.scanner);
}

void catalogue_yyerror(CatalogueParseContext &context, const char *message) { context.report_error(message); }

const unsigned char *digest(const std::string *value) { return reinterpret_cast<const unsigned char *>(value->data()); }

int hex_digit(char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; }

// The octets of a SHA-256 (32) or SHA-512 (64) digest line's value; an error line, and nothing
// for the builder, when it is not twice as many lower-case hexadecimal digits.
void strong_digest(CatalogueParseContext &context, const std::string &text, size_t size, bool of_source) {
  std::string octets(size, '\0');
  bool valid = text.size() == 2 * size;
  for (size_t i = 0; valid && i < size; ++i) {
    const int high = hex_digit(text[2 * i]), low = hex_digit(text[2 * i + 1]);
    valid = high >= 0 && low >= 0;
    if (valid)
      octets[i] = static_cast<char>(high << 4 | low);
  }
  if (!valid)
    context.report_error(std::string("malformed ") + (size == 32 ? "SHA-256" : "SHA-512") + " digest \"" + text + "\"");
  else if (of_source)
    context.builder.set_source_strong_digest(octets);
  else
    context.builder.set_install_strong_digest(octets);
}

} // namespace

#define BUILDER (context.builder)
}

/* The expected-token lists of syntax errors name the tokens in this order. */
%token YYEOF 0 "$end"
%token STRING SETUP_TIMESTAMP SETUP_VERSION PACKAGEVERSION INSTALL SOURCE SDESC LDESC CATEGORY
%token DEPENDS REQUIRES APATH PPATH INCLUDE_SETUP EXCLUDE_PACKAGE DOWNLOAD_URL T_PREV T_CURR T_TEST
%token MD5 INSTALLEDSIZE MAINTAINER PRIORITY DESCTAG DESCRIPTION FILESIZE ARCHITECTURE SOURCEPACKAGE
%token MD5LINE RECOMMENDS PREDEPENDS SUGGESTS CONFLICTS REPLACES PROVIDES PACKAGENAME STRTOEOL
%token PARAGRAPH EMAIL COMMA OR NL AT OPENBRACE CLOSEBRACE EQUAL GT LT GTEQUAL LTEQUAL OPENSQUARE
%token CLOSESQUARE BINARYPACKAGE BUILDDEPENDS STANDARDSVERSION FORMAT DIRECTORY FILES MESSAGE
%token AUTODEP ARCH RELEASE
%token INSTALL_SHA256 INSTALL_SHA512 SOURCE_SHA256 SOURCE_SHA512 SHA256LINE SHA512LINE
/* Any byte that starts no other token; no rule accepts it. */
%token UNDEFINED_BYTE "$undefined"

%%

file: headers separator packages ;

headers: %empty | headers header ;

header: SETUP_TIMESTAMP STRING { BUILDER.set_timestamp(*$2); } NL
      | SETUP_VERSION STRING { BUILDER.set_setup_version(*$2); } NL
      | RELEASE STRING { BUILDER.release = *$2; } NL
      | ARCH STRING { BUILDER.arch = *$2; } NL ;

packages: %empty | packages package separator ;

separator: %empty | separator NL ;

package: package_name NL package_data ;

package_name: AT STRING { BUILDER.begin_package(*$2); }
            | PACKAGENAME STRING { BUILDER.begin_package(*$2); } ;

package_data: %empty | package_data item ;

item: PACKAGEVERSION STRING NL { BUILDER.set_version(*$2); }
    | SDESC STRING NL { BUILDER.set_short_description(*$2); }
    | LDESC STRING NL { BUILDER.set_long_description(*$2); }
    | T_PREV NL { BUILDER.begin_trust_section(1); }
    | T_CURR NL { BUILDER.begin_trust_section(2); }
    | T_TEST NL { BUILDER.begin_trust_section(3); }
    | PRIORITY STRING NL { BUILDER.set_priority(*$2); }
    | INSTALLEDSIZE STRING NL { BUILDER.set_installed_size(*$2); }
    | MAINTAINER STRING NL { BUILDER.set_maintainer(*$2); }
    | ARCHITECTURE arch_words NL
    | FILESIZE STRING NL { BUILDER.set_install_size(*$2); }
    | FORMAT STRING NL
    | DIRECTORY STRING NL
    | STANDARDSVERSION STRING NL
    | MD5LINE MD5 NL { BUILDER.set_install_md5(digest($2)); }
    | INSTALL_SHA256 STRING NL { strong_digest(context, *$2, 32, false); }
    | INSTALL_SHA512 STRING NL { strong_digest(context, *$2, 64, false); }
    | SHA256LINE STRING NL { strong_digest(context, *$2, 32, false); }
    | SHA512LINE STRING NL { strong_digest(context, *$2, 64, false); }
    | SOURCE_SHA256 STRING NL { strong_digest(context, *$2, 32, true); }
    | SOURCE_SHA512 STRING NL { strong_digest(context, *$2, 64, true); }
    | SOURCEPACKAGE source_ref NL
    | CATEGORY categories NL
    | INSTALL STRING { BUILDER.set_install_file(*$2); } install_meta NL
    | SOURCE STRING STRING { BUILDER.set_source_file(*$2, *$3); } source_md5 NL
    | PROVIDES { BUILDER.begin_provides(); } plain_list NL
    | BINARYPACKAGE { BUILDER.begin_binaries(); } plain_list NL
    | CONFLICTS { BUILDER.begin_conflicts(); } versioned_list NL
    | DEPENDS { BUILDER.begin_depends(); } versioned_list NL
    | REQUIRES { BUILDER.begin_depends(); } spaced_list NL
    | PREDEPENDS { BUILDER.begin_predepends(); } versioned_list NL
    | RECOMMENDS { BUILDER.begin_recommends(); } versioned_list NL
    | SUGGESTS { BUILDER.begin_suggests(); } versioned_list NL
    | REPLACES { BUILDER.begin_replaces(); } versioned_list NL
    | BUILDDEPENDS { BUILDER.begin_build_depends(); } versioned_list NL
    | FILES NL file_lines
    | MESSAGE STRING STRING NL { BUILDER.set_message(*$2, *$3); }
    | AUTODEP STRING STRING NL { BUILDER.set_autodep(*$2, *$3); }
    | DESCTAG description
    | error { context.report_error("unrecognized line " + std::to_string(context.line) + " (do you have the latest setup?)"); } ;

arch_words: %empty | arch_words STRING { BUILDER.set_architecture(*$2); } ;

categories: %empty | categories STRING { BUILDER.add_category(*$2); } ;

install_meta: %empty | STRING install_md5 { BUILDER.set_install_size(*$1); } ;

install_md5: %empty | MD5 { BUILDER.set_install_md5(digest($1)); } ;

source_md5: %empty | MD5 { BUILDER.set_source_md5(digest($1)); } ;

source_ref: STRING { BUILDER.set_source_package(*$1); } source_version ;

source_version: %empty | OPENBRACE STRING CLOSEBRACE { BUILDER.set_source_package_version(*$2); } ;

description: %empty
           | description STRTOEOL NL { BUILDER.add_description_line(*$2); }
           | description STRTOEOL PARAGRAPH { BUILDER.add_description_line(*$2); } ;

plain_list: plain_list COMMA { BUILDER.begin_alternatives(); } plain_entry
          | { BUILDER.begin_alternatives(); } plain_entry ;

plain_entry: STRING { BUILDER.add_alternative(*$1); }
           | plain_entry OR STRING { BUILDER.add_alternative(*$3); } ;

versioned_list: { BUILDER.begin_alternatives(); } versioned_entry
              | versioned_list list_separator { BUILDER.begin_alternatives(); } versioned_entry ;

spaced_list: { BUILDER.begin_alternatives(); } versioned_entry
           | spaced_list { BUILDER.begin_alternatives(); } versioned_entry ;

list_separator: %empty | COMMA | COMMA NL ;

versioned_entry: STRING { BUILDER.add_alternative(*$1); } condition arch_filter
               | versioned_entry OR STRING { BUILDER.add_alternative(*$3); } condition arch_filter ;

condition: %empty | OPENBRACE operator STRING CLOSEBRACE { BUILDER.set_operator_version(*$3); } ;

operator: EQUAL { BUILDER.set_operator(PackageOperator::equal); }
        | LT { BUILDER.set_operator(PackageOperator::less); }
        | GT { BUILDER.set_operator(PackageOperator::greater); }
        | LTEQUAL { BUILDER.set_operator(PackageOperator::less_equal); }
        | GTEQUAL { BUILDER.set_operator(PackageOperator::greater_equal); } ;

arch_filter: %empty | OPENSQUARE arch_list CLOSESQUARE ;

arch_list: %empty | arch_list STRING ;

file_lines: %empty | file_lines MD5 STRING STRING { BUILDER.add_listed_file(digest($2), *$3, *$4); } NL ;

%%

int catalogue_run_parser(CatalogueParseContext &context) { return catalogue_yyparse(context); }
