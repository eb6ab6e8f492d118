#!/usr/bin/perl
# Writes upcase_table.inc: the upper case of every UTF-16 code unit, as Windows compares names.
# Windows upcases each unit by a table made from Unicode's simple (one-to-one) uppercase mappings,
# keeping only those that come back under the simple lowercase mapping (so that "µ", "ı", "ſ" and
# final "ς" stay themselves). Code points above U+FFFF are two units there and have no case.
# Run: perl src/frame/make_upcase_table.pl > src/frame/upcase_table.inc
use strict;
use warnings;
use Unicode::UCD qw(prop_invmap);

sub mapping {
  my ($property) = @_;
  my ($starts, $values) = prop_invmap($property);
  my %map;
  for my $i (0 .. $#$starts - 1) {
    next unless $values->[$i];
    for my $c ($starts->[$i] .. $starts->[$i + 1] - 1) {
      last if $c > 0xFFFF;
      $map{$c} = $values->[$i] + ($c - $starts->[$i]);
    }
  }
  return %map;
}

my %upper = mapping('Simple_Uppercase_Mapping');
my %lower = mapping('Simple_Lowercase_Mapping');
my @units = grep { $upper{$_} <= 0xFFFF && ($lower{$upper{$_}} // -1) == $_ } sort { $a <=> $b } keys %upper;

# Runs of units a fixed step apart that move by the same amount.
my @runs;
for my $c (@units) {
  my $delta = $upper{$c} - $c;
  my $run = $runs[-1];
  if ($run && $run->{delta} == $delta && ($run->{step} == 0 || $c - $run->{last} == $run->{step}) &&
      $c - $run->{last} <= 2) {
    $run->{step} = $c - $run->{last};
    $run->{last} = $c;
  } else {
    push @runs, { first => $c, last => $c, step => 0, delta => $delta };
  }
}

printf "// Made by make_upcase_table.pl from Unicode %s: first unit, last unit, step, amount added.\n",
  Unicode::UCD::UnicodeVersion();
for my $run (@runs) {
  printf "{0x%04X, 0x%04X, %d, %d},\n", $run->{first}, $run->{last}, $run->{step} || 1, $run->{delta};
}
